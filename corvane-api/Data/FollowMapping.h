#pragma once

#include "Data/Hosting.h"
#include "Data/TwitchStream.h"
#include "GplData/Models/UserNode.h"

#include <memory>

// The mappings of the follows lists, which read a followed user node rather than a stream node:
// the channel's own members come from the user, the stream's from its "stream" (or, for a host,
// from the hosted channel's stream).
namespace CorvaneApi::Data::FollowMapping {

// A followed live channel: null when the user has no stream. Unlike the stream node mapping it
// reads the stream type (a rerun is not live), keeps the title as sent and gives a stream
// without a category the empty text as its game.
std::shared_ptr<TwitchStream> ToTwitchStream(const GplData::Models::UserNode& user);

// A followed channel hosting another: null when it hosts nobody or the hosted channel is not
// live. The title reads "<follower> hosting <hosted>", the broadcaster is the hosted channel and
// Hoster the follower's login, because opening the item plays the hosting channel.
std::shared_ptr<Hosting> ToHosting(const GplData::Models::UserNode& user);

} // namespace CorvaneApi::Data::FollowMapping
