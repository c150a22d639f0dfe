#pragma once

#include <QtGlobal>

namespace CorvaneApi::napis::Models {

// The publish-subscribe topics the client can listen to; each has a topic text (see
// PubSub::TopicConvert) that is followed by a full stop and a channel or user id.
enum class Topics : qint32 {
    Bits = 0,
    ChannelSubs = 1,
    Commerce = 2,
    Whispers = 3,
    VideoPlaybackByName = 4,
    VideoPlaybackById = 5,
    Precense = 6,
    CommunityPointsUser = 7,
    CommunityPointsChannel = 8,
    BroadcastSettingsUpdate = 9,
    OnsiteNotifications = 10,
};

} // namespace CorvaneApi::napis::Models
