#pragma once

#include "SampleData.h"

#include <QString>

// The changes the GraphQL operations make to the sample data, so that a follow, a read
// notification or a sent whisper shows in the next answers.
namespace CorvaneFakeService::Mutations {

// Applies the change of `operation` with the request's variables; gives what the reply
// template may show as "result" (null for operations that change nothing).
Json Apply(SampleData& data, const QString& operation, const Json& variables);

} // namespace CorvaneFakeService::Mutations
