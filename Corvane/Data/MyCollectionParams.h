#pragma once

#include "GqlBroswer.h"
#include "TimeRanges.h"
#include "VideoSort.h"
#include "VideoTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The query parameters of each kind of paged list. Every struct starts with Cursor, the
// cursor of the next page: none (or an empty text) means the list has no further page. A page
// builds the struct of its list kind from the first page it loaded; MyCollection then keeps
// the cursor current. Tags and languages: none sends no filter.
namespace Corvane {

struct CategoriesParams {
    std::optional<QString> Cursor;
    std::optional<QStringList> Tags;
};

struct BrowserLiveChannelsParams {
    std::optional<QString> Cursor;
    CorvaneApi::Gql::Broswer::Sort Sort = CorvaneApi::Gql::Broswer::Sort::ViewerCount;
    std::optional<QStringList> Tags;
};

struct GameLiveChannelsParams {
    std::optional<QString> Cursor;
    CorvaneApi::Gql::Broswer::Sort Sort = CorvaneApi::Gql::Broswer::Sort::ViewerCount;
    std::optional<QStringList> Tags;
    QString Game; // the category's name
};

struct GameVideosParams {
    std::optional<QString> Cursor;
    CorvaneApi::VideoSort Sort = CorvaneApi::VideoSort::Views;
    CorvaneApi::VideoTypes Type = CorvaneApi::VideoTypes::All;
    std::optional<QStringList> Langs;
    QString Game;
};

struct GameClipsParams {
    std::optional<QString> Cursor;
    CorvaneApi::TimeRanges Filter = CorvaneApi::TimeRanges::_7d;
    std::optional<QStringList> Langs;
    QString Game;
};

struct ChannelVideosParams {
    std::optional<QString> Cursor;
    CorvaneApi::VideoSort Sort = CorvaneApi::VideoSort::Views;
    CorvaneApi::VideoTypes Type = CorvaneApi::VideoTypes::All;
    QString Login; // the channel's login
};

struct ChannelClipsParams {
    std::optional<QString> Cursor;
    CorvaneApi::TimeRanges Filter = CorvaneApi::TimeRanges::_7d;
    QString Login;
};

struct ChannelFollowersParams {
    std::optional<QString> Cursor;
    QString Login;
};

struct ChannelFollowsParams {
    std::optional<QString> Cursor;
    QString Login;
};

struct FriendRequestsParams {
    std::optional<QString> Cursor;
};

struct FollowedVideosParams {
    std::optional<QString> Cursor;
};

struct FollowedChannelsParams {
    std::optional<QString> Cursor;
};

struct WhisperThreadsParams {
    std::optional<QString> Cursor;
};

struct NotificationsParams {
    std::optional<QString> Cursor;
    // The service's has-next flag of the last page loaded.
    bool HasNextPage = false;
};

// The alternatives stand in the order of MyCollectionType: index() is the kind's value.
using MyCollectionParams =
    std::variant<CategoriesParams, BrowserLiveChannelsParams, GameLiveChannelsParams, GameVideosParams,
                 GameClipsParams, ChannelVideosParams, ChannelClipsParams, ChannelFollowersParams,
                 ChannelFollowsParams, FriendRequestsParams, FollowedVideosParams, FollowedChannelsParams,
                 WhisperThreadsParams, NotificationsParams>;

} // namespace Corvane
