#pragma once

#include "SampleData.h"

#include <FakeGqlService.h>

#include <functional>

// The GraphQL endpoint and the hosted search index on the stand-in GraphQL server.
namespace CorvaneFakeService::GqlRoutes {

// Answers every operation that has a reply template in data/gql (after applying its change to
// the sample data), and the search index's "tag" and "user" queries from data/index. A reply
// that cannot be made (a cursor the service never gave) is answered with the service's
// {"errors": [...]}. `changed` hears of every change made, with the operation's name, its
// variables and what the change gave.
using Changed = std::function<void(const QString& operation, const Json& variables, const Json& result)>;
void Route(CorvaneFakes::FakeGqlService& gql, SampleData& data, Changed changed = {});

} // namespace CorvaneFakeService::GqlRoutes
