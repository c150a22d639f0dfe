/*
 * Reads and rewrites the follow state kept in a user's "self" JSON.
 */
#include "ViewModels/FollowerSelf.h"

namespace Corvane::FollowerSelf {

bool IsFollowed(const CorvaneApi::Json::Value& self)
{
    if (!self.is_object())
        return false;
    const auto follower = self.find("follower");
    return follower != self.end() && follower->is_object() && !follower->empty();
}

void SetFollowed(CorvaneApi::Json::Value& self, bool followed)
{
    // Whatever non-object value was there is discarded; an existing object keeps its members other
    // than "follower".
    if (!self.is_object())
        self = CorvaneApi::Json::Value::object();
    self["follower"] = followed ? CorvaneApi::Json::Value{ { "ff", true } } : CorvaneApi::Json::Value::object();
}

} // namespace Corvane::FollowerSelf
