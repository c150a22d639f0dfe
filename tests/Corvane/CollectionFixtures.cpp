/*
 * Builds the data that tests of paged lists work on and compares JSON. MakeItem and ParamsOf both
 * switch on the list kind, one giving a view model around a nearly empty record, the other a
 * parameter struct filled from a case's JSON; a value that is no known kind throws
 * std::invalid_argument. ContainsAll checks that one JSON value holds at least what another asks
 * for.
 */
#include "CollectionFixtures.h"

#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/NotificationVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "ViewModels/WhisperThreadVM.h"

#include <stdexcept>

namespace CollectionFixtures {

using namespace Corvane;
using nlohmann::ordered_json;

namespace {

// Everything but the id keeps the record's default value. Neither type can be deduced from the
// argument, so callers name both, the view model first.
template <class VM, class Record>
ItemPtr WithId(const QString& id)
{
    auto record = std::make_shared<Record>();
    record->Id = id;
    return std::make_shared<VM>(record);
}

// An absent key gives an empty text. A key that is present with a null or a number makes nlohmann
// throw, so a mistyped case file does not go unnoticed.
QString Text(const ordered_json& params, const char* key)
{
    return QString::fromStdString(params.value(key, std::string()));
}

// An absent or null list gives no value, whereas an empty array gives an empty list; the two stay
// distinct. The key is tested first because indexing a const object with a missing key is
// undefined.
std::optional<QStringList> List(const ordered_json& params, const char* key)
{
    if (!params.contains(key) || params[key].is_null())
        return std::nullopt;
    QStringList list;
    for (const auto& value : params[key])
        list << QString::fromStdString(value.get<std::string>());
    return list;
}

// Casts the number as it is, without a range check. An absent key becomes the enumerator with
// value 0.
template <class E>
E Enum(const ordered_json& params, const char* key)
{
    return static_cast<E>(params.value(key, 0));
}

} // namespace

ItemPtr MakeItem(MyCollectionType kind, const QString& id)
{
    using namespace CorvaneApi::Data;
    using CorvaneApi::GplData::Models::NotiNode;
    using CorvaneApi::GplData::Models::UserNode;
    using CorvaneApi::GplData::Models::WhisperThread;
    // Several kinds share one item type, so the view model alone does not tell which kind it was
    // made for. Friend requests use the same record as followers but a view model of their own.
    switch (kind) {
    case MyCollectionType::Categories:
        return WithId<GameVM, Game>(id);
    case MyCollectionType::BrowserLiveChannels:
    case MyCollectionType::GameLiveChannels:
        return WithId<StreamVM, TwitchStream>(id);
    case MyCollectionType::GameVideos:
    case MyCollectionType::ChannelVideos:
    case MyCollectionType::FollowedVideos:
        return WithId<VideoVM, Video>(id);
    case MyCollectionType::GameClips:
    case MyCollectionType::ChannelClips:
        return WithId<ClipVM, Clip>(id);
    case MyCollectionType::ChannelFollowers:
    case MyCollectionType::ChannelFollows:
    case MyCollectionType::FollowedChannels:
        return WithId<UserVM, UserNode>(id);
    case MyCollectionType::FriendRequests:
        return WithId<FriendRequestVM, UserNode>(id);
    case MyCollectionType::WhisperThreads:
        return WithId<WhisperThreadVM, WhisperThread>(id);
    case MyCollectionType::Notifications:
        return WithId<NotificationVM, NotiNode>(id);
    }
    // Reached when the value matches no case. As the switch has no default label, compilers can
    // warn when a new enumerator is left out.
    throw std::invalid_argument("unknown list kind");
}

MyCollectionParams ParamsOf(MyCollectionType kind, const ordered_json& p, std::optional<QString> cursor)
{
    using CorvaneApi::TimeRanges;
    using CorvaneApi::VideoSort;
    using CorvaneApi::VideoTypes;
    using Sort = CorvaneApi::Gql::Broswer::Sort;
    // The structs are filled by position, so the order of the values here must follow the order of
    // their members; two lists or two texts swapped would still compile.
    switch (kind) {
    case MyCollectionType::Categories:
        return CategoriesParams{ cursor, List(p, "Tags") };
    case MyCollectionType::BrowserLiveChannels:
        return BrowserLiveChannelsParams{ cursor, Enum<Sort>(p, "Sort"), List(p, "Tags") };
    case MyCollectionType::GameLiveChannels:
        return GameLiveChannelsParams{ cursor, Enum<Sort>(p, "Sort"), List(p, "Tags"), Text(p, "Game") };
    case MyCollectionType::GameVideos:
        return GameVideosParams{ cursor, Enum<VideoSort>(p, "Sort"), Enum<VideoTypes>(p, "Type"), List(p, "Langs"),
                                 Text(p, "Game") };
    case MyCollectionType::GameClips:
        return GameClipsParams{ cursor, Enum<TimeRanges>(p, "Filter"), List(p, "Langs"), Text(p, "Game") };
    case MyCollectionType::ChannelVideos:
        return ChannelVideosParams{ cursor, Enum<VideoSort>(p, "Sort"), Enum<VideoTypes>(p, "Type"), Text(p, "Login") };
    case MyCollectionType::ChannelClips:
        return ChannelClipsParams{ cursor, Enum<TimeRanges>(p, "Filter"), Text(p, "Login") };
    case MyCollectionType::ChannelFollowers:
        return ChannelFollowersParams{ cursor, Text(p, "Login") };
    case MyCollectionType::ChannelFollows:
        return ChannelFollowsParams{ cursor, Text(p, "Login") };
    case MyCollectionType::FriendRequests:
        return FriendRequestsParams{ cursor };
    case MyCollectionType::FollowedVideos:
        return FollowedVideosParams{ cursor };
    case MyCollectionType::FollowedChannels:
        return FollowedChannelsParams{ cursor };
    case MyCollectionType::WhisperThreads:
        return WhisperThreadsParams{ cursor };
    case MyCollectionType::Notifications:
        // The one kind with a flag beside the cursor; an absent flag counts as false.
        return NotificationsParams{ cursor, p.value("HasNextPage", false) };
    }
    throw std::invalid_argument("unknown list kind");
}

// For example, {"a":1,"b":{"c":2,"d":3}} contains {"b":{"c":2}}, but not {"b":{"c":3}}.
bool ContainsAll(const ordered_json& actual, const ordered_json& expected)
{
    // Arrays end up here as well, so their length and order must match, and objects inside them
    // must be equal in full.
    if (!expected.is_object())
        return actual == expected;
    if (!actual.is_object())
        return false;
    // An empty expected object is contained in any object, but the check above keeps it from
    // matching null. The key is looked up before it is indexed, as a missing one must give false.
    for (const auto& [key, value] : expected.items()) {
        if (!actual.contains(key) || !ContainsAll(actual[key], value))
            return false;
    }
    return true;
}

} // namespace CollectionFixtures
