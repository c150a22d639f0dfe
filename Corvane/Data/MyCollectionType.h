#pragma once

#include <QtGlobal>

namespace Corvane {

// The kind of a paged list; it selects the query MyCollection runs for the next page and the
// view model each item is wrapped in.
enum class MyCollectionType : qint32 {
    Categories = 0,          // GameVM
    BrowserLiveChannels = 1, // StreamVM
    GameLiveChannels = 2,    // StreamVM
    GameVideos = 3,          // VideoVM
    GameClips = 4,           // ClipVM
    ChannelVideos = 5,       // VideoVM
    ChannelClips = 6,        // ClipVM
    ChannelFollowers = 7,    // UserVM
    ChannelFollows = 8,      // UserVM
    FriendRequests = 9,      // FriendRequestVM
    FollowedVideos = 10,     // VideoVM
    FollowedChannels = 11,   // UserVM
    WhisperThreads = 12,     // WhisperThreadVM
    Notifications = 13,      // NotificationVM
};

} // namespace Corvane
