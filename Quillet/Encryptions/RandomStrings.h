#pragma once

#include <QString>

// Random identifiers (session ids, request ids, nonces). Not for secrets: the generator is
// a pseudo-random one, seeded anew on every run.
namespace Quillet::Encryptions::RandomStrings {

// `length` characters, each a lower-case letter or a digit, drawn uniformly. Throws
// std::out_of_range naming "count" for a negative length.
QString RandomString(int length);

} // namespace Quillet::Encryptions::RandomStrings
