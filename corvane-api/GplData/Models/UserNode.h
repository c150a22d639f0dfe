#pragma once

#include "GplData/BroadcastSettings.h"
#include "GplData/FollowedLiveUsers.h"
#include "GplData/Models/Channel.h"
#include "GplData/Models/RootNode.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/SubscriptionProduct.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// Declared ahead for the case where Channel.h is read first (see LeaderboardSet.h).
struct Channel;

struct Roles {
    bool IsPartner = false;
};
CV_JSON_TABLE(Roles, CV_FIELD(IsPartner, "isPartner"))

struct PrimaryTeam {
    qint64 Id = 0;
    QString DisplayName;
    QString Name;
    QString Typename;
};
CV_JSON_TABLE(PrimaryTeam, CV_FIELD(Id, "id"), CV_FIELD(DisplayName, "displayName"), CV_FIELD(Name, "name"),
              CV_FIELD(Typename, "__typename"))

// A channel's leaderboard settings.
struct Leaderboard {
    bool IsCheerEnabled = false;
    bool IsSubGiftEnabled = false;
    QString DefaultLeaderboard;
    QString TimePeriod;
    QString Typename;
};
CV_JSON_TABLE(Leaderboard, CV_FIELD(IsCheerEnabled, "isCheerEnabled"), CV_FIELD(IsSubGiftEnabled, "isSubGiftEnabled"),
              CV_FIELD(DefaultLeaderboard, "defaultLeaderboard"), CV_FIELD(TimePeriod, "timePeriod"),
              CV_FIELD(Typename, "__typename"))

struct UserSettings {
    std::shared_ptr<Models::Leaderboard> Leaderboard;
    QString Typename;
};
CV_JSON_TABLE(UserSettings, CV_FIELD(Leaderboard, "leaderboard"), CV_FIELD(Typename, "__typename"))

// A channel information panel.
struct Panel {
    QString Id;
    QString Type;
    QString Title;
    QString ImageUrl;
    QString LinkUrl;
    QString Description; // the panel text as sent
    QString Typename;

    // A title of blanks counts as a title.
    bool HasTitle() const { return !Title.isEmpty(); }
};
CV_JSON_TABLE(Panel, CV_FIELD(Id, "id"), CV_FIELD(Type, "type"), CV_FIELD(Title, "title"), CV_FIELD(ImageUrl, "imageURL"),
              CV_FIELD(LinkUrl, "linkURL"), CV_FIELD(Description, "description"), CV_FIELD(Typename, "__typename"))

// A user or channel; Id is the user id.
struct UserNode : RootNode {
    QString Login; // the key of channel queries and chat channels
    QString DisplayName;
    QString ProfileImageURL;
    QString BannerImageURL;
    QString MedProfileImageUrl;
    std::shared_ptr<StreamNode> Stream;   // null while the channel is offline
    std::shared_ptr<UserNode> Hosting;    // null when it hosts nobody
    std::shared_ptr<GplData::BroadcastSettings> BroadcastSettings;
    std::shared_ptr<UserSettings> Settings;
    Json::Value CampaignProperties;
    std::shared_ptr<Models::Roles> Roles;
    Json::Value LastBroadcast;
    std::shared_ptr<Models::Channel> Channel;
    // The viewer's relation to this user: the viewer follows the channel when its member
    // "follower" holds an object with members.
    Json::Value Self;
    qint64 ProfileViewCount = 0;
    QString OfflineImageURL;
    std::shared_ptr<FollowedLiveUsers> Videos;
    std::shared_ptr<FollowedLiveUsers> Clips;
    QList<Panel> Panels;
    std::shared_ptr<FollowedLiveUsers> Followers;
    std::shared_ptr<FollowedLiveUsers> Follows;
    QList<SubscriptionProduct> SubscriptionProducts;
    std::shared_ptr<Models::PrimaryTeam> PrimaryTeam;
};
CV_JSON_TABLE_DERIVED(UserNode, RootNode, CV_FIELD(Login, "login"), CV_FIELD(DisplayName, "displayName"),
                      CV_FIELD(ProfileImageURL, "profileImageURL"), CV_FIELD(BannerImageURL, "bannerImageURL"),
                      CV_FIELD(MedProfileImageUrl, "medProfileImageUrl"), CV_FIELD(Stream, "stream"),
                      CV_FIELD(Hosting, "hosting"), CV_FIELD(BroadcastSettings, "broadcastSettings"),
                      CV_FIELD(Settings, "settings"), CV_FIELD(CampaignProperties, "campaignProperties"),
                      CV_FIELD(Roles, "roles"), CV_FIELD(LastBroadcast, "lastBroadcast"), CV_FIELD(Channel, "channel"),
                      CV_FIELD(Self, "self"), CV_FIELD(ProfileViewCount, "profileViewCount"),
                      CV_FIELD(OfflineImageURL, "offlineImageURL"), CV_FIELD(Videos, "videos"),
                      CV_FIELD(Clips, "clips"), CV_FIELD(Panels, "panels"), CV_FIELD(Followers, "followers"),
                      CV_FIELD(Follows, "follows"), CV_FIELD(SubscriptionProducts, "subscriptionProducts"),
                      CV_FIELD(PrimaryTeam, "primaryTeam"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a user node instantiates the readers and writers of every record
// below it; that is done once, in UserNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::UserNode&);
extern template void Write(Value&, const GplData::Models::UserNode&);
} // namespace CorvaneApi::Json
