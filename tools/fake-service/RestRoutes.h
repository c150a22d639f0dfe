#pragma once

#include "SampleData.h"

#include <FakeHttpServer.h>

// The plain HTTP answers of the stand-in services that come from the sample data.
namespace CorvaneFakeService::RestRoutes {

// On the REST host: GET /helix/users?id=<id> or ?login=<login> (no query: the token's user),
// with a Bearer token, from data/rest/helix-users.json.
void RouteUsers(CorvaneFakes::FakeHttpServer& rest, const SampleData& data);

// On the REST host, with an OAuth token: the cheer actions of any channel
// ("/v5/bits/actions?channel_id=<id>", from data/rest/bits-actions.json) and the viewer's bits
// ("/v5/users/<id>/bits/balance", the viewer's "bits" in the world).
void RouteBits(CorvaneFakes::FakeHttpServer& rest, const SampleData& data);

// On the web host: the web site ("/" and any other page, with a session cookie), the chatters
// list ("/group/user/<login>/chatters"), the static settings document of the mobile clients
// ("/config/settings.mobile.ios.json") with its event collector ("/spade"), and the feature
// document ("/corvane/settings.json").
void RouteWeb(CorvaneFakes::FakeHttpServer& web, const SampleData& data);

// The emote services' lists (on `emotes`: "/2/emotes", "/2/channels/<login>", "/v1/set/global",
// "/v1/room/id/<id>") and the badge sets (on `badges`: "/v1/badges/global/display",
// "/v1/badges/channels/<id>/display"), from data/emotes; every sample channel has the same
// channel emotes and badges, other channels get each service's answer for an unknown one.
void RouteEmotes(CorvaneFakes::FakeHttpServer& emotes, CorvaneFakes::FakeHttpServer& badges, const SampleData& data);

} // namespace CorvaneFakeService::RestRoutes
