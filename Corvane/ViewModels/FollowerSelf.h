#pragma once

#include "Json/Json.h"

// The viewer's relation to a user, as the service sends it in the user's "self" member: the
// viewer follows the user when "follower" holds an object with at least one member.
namespace Corvane::FollowerSelf {

bool IsFollowed(const CorvaneApi::Json::Value& self);

// Rewrites "follower" so IsFollowed gives `followed` without asking the service again: the
// object {"ff":true} after a follow, an empty object after an unfollow. A "self" that is not an
// object (absent) becomes one, so a follow that succeeded always shows.
void SetFollowed(CorvaneApi::Json::Value& self, bool followed);

} // namespace Corvane::FollowerSelf
