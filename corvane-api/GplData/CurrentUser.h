#pragma once

#include "Data/EmoteSet.h"
#include "GplData/FollowedLiveUsers.h"
#include "GplData/Models/Notifications.h"
#include "GplData/Models/UserNode.h"
#include "GplData/Models/WhisperThread.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

struct FollowsEdge {
    QString Cursor;
    std::shared_ptr<Models::UserNode> Node;
    QString Typename;
};
CV_JSON_TABLE(FollowsEdge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

struct Follows {
    QList<FollowsEdge> Edges;
    std::shared_ptr<GplData::PageInfo> PageInfo;
    QString Typename;
};
CV_JSON_TABLE(Follows, CV_FIELD(Edges, "edges"), CV_FIELD(PageInfo, "pageInfo"), CV_FIELD(Typename, "__typename"))

// What a friend is doing.
struct UserActivity {
    QString Type;
    std::shared_ptr<Models::UserNode> User; // the channel the activity concerns
    QString Typename;
};
CV_JSON_TABLE(UserActivity, CV_FIELD(Type, "type"), CV_FIELD(User, "user"), CV_FIELD(Typename, "__typename"))

// A friend with presence.
struct FriendNode {
    qint64 Id = 0;
    QString DisplayName;
    QString Login;
    QString ProfileImageUrl;
    Json::Value Hosting;
    // The viewer's relation to the friend; the friend views read its member "follower".
    Json::Value Self;
    std::shared_ptr<UserActivity> Activity;
    QString Availability; // the friend's presence as the service names it
    QString Typename;
};
CV_JSON_TABLE(FriendNode, CV_FIELD(Id, "id"), CV_FIELD(DisplayName, "displayName"), CV_FIELD(Login, "login"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"), CV_FIELD(Hosting, "hosting"), CV_FIELD(Self, "self"),
              CV_FIELD(Activity, "activity"), CV_FIELD(Availability, "availability"), CV_FIELD(Typename, "__typename"))

struct FriendsEdge {
    std::shared_ptr<FriendNode> Node;
    QString Typename;
};
CV_JSON_TABLE(FriendsEdge, CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

struct Friends {
    QList<FriendsEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(Friends, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

// The signed-in user's presence settings.
struct Settings {
    bool IsSharingActivity = false;
    QString Visibility;
    QString Typename;

    // Exactly "ONLINE", letter case counting.
    bool IsVisible() const { return Visibility == QLatin1String("ONLINE"); }
};
CV_JSON_TABLE(Settings, CV_FIELD(IsSharingActivity, "isSharingActivity"), CV_FIELD(Visibility, "visibility"),
              CV_FIELD(Typename, "__typename"))

// Everything about the signed-in user.
struct CurrentUser {
    qint64 Id = 0;
    std::shared_ptr<GplData::Follows> Follows;
    std::shared_ptr<GplData::FollowedLiveUsers> FollowedGames;
    std::shared_ptr<GplData::FollowedLiveUsers> FollowedLiveUsers;
    std::shared_ptr<GplData::FollowedLiveUsers> FollowedVideos;
    std::shared_ptr<GplData::FollowedLiveUsers> FollowedHosts;
    QString Typename;
    std::shared_ptr<GplData::Friends> Friends;
    std::shared_ptr<GplData::FollowedLiveUsers> IncomingFriendRequests;
    QList<::CorvaneApi::Data::EmoteSet> EmoteSets;
    QString Availability;
    QString ProfileImageUrl;
    std::shared_ptr<GplData::Settings> Settings;
    Json::Value Activity;
    std::shared_ptr<Models::WhisperThreads> WhisperThreads;
    std::shared_ptr<Models::Notifications> Notifications;
};
CV_JSON_TABLE(CurrentUser, CV_FIELD(Id, "id"), CV_FIELD(Follows, "follows"), CV_FIELD(FollowedGames, "followedGames"),
              CV_FIELD(FollowedLiveUsers, "followedLiveUsers"), CV_FIELD(FollowedVideos, "followedVideos"),
              CV_FIELD(FollowedHosts, "followedHosts"), CV_FIELD(Typename, "__typename"), CV_FIELD(Friends, "friends"),
              CV_FIELD(IncomingFriendRequests, "incomingFriendRequests"), CV_FIELD(EmoteSets, "emoteSets"),
              CV_FIELD(Availability, "availability"), CV_FIELD(ProfileImageUrl, "profileImageURL"),
              CV_FIELD(Settings, "settings"), CV_FIELD(Activity, "activity"),
              CV_FIELD(WhisperThreads, "whisperThreads"), CV_FIELD(Notifications, "notifications"))

} // namespace CorvaneApi::GplData

// Reading or writing the signed-in user instantiates the readers and writers of every record
// below it; that is done once, in CurrentUser.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::CurrentUser&);
extern template void Write(Value&, const GplData::CurrentUser&);
} // namespace CorvaneApi::Json
