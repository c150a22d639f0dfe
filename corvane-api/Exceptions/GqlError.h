#pragma once

#include <stdexcept>

namespace CorvaneApi {

// A GraphQL reply that lacks what the operation needs: the service refused the request (the
// message is the first of the service's "errors"), or a member on the path the operation reads
// is missing (the message names the path, e.g. "data.user.videos").
class GqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace CorvaneApi
