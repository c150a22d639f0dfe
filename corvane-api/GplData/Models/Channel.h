/*
 * Models a channel's points programme as a tree of data records rooted at Channel. The viewer's
 * own state sits under Self, while the rewards, emote variants and earning rates that the channel
 * offers sit under CommunityPointsSettings. Both branches, like the leaderboards, are shared
 * pointers that start null. Parts whose shape is not fixed here stay raw JSON values, and each
 * table must be kept in step with the struct above it.
 */
#pragma once

#include "GplData/Models/Emote.h"
#include "GplData/Models/LeaderboardSet.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// An image in three sizes.
struct DefaultImage {
    // The three addresses are separate texts and nothing fills one from another, so an empty Url2X
    // does not fall back to Url.
    QString Url;
    QString Url2X;
    QString Url4X;
    QString Typename;
};
CV_JSON_TABLE(DefaultImage, CV_FIELD(Url, "url"), CV_FIELD(Url2X, "url2x"), CV_FIELD(Url4X, "url4x"),
              CV_FIELD(Typename, "__typename"))

// The viewer's points in a channel.
struct CommunityPoints {
    // The bonus that can be claimed now, as received: {"id": ...}, or null when there is none.
    Json::Value AvailableClaim;
    QString Typename;
    // Starts at 0, so a default record looks the same as a viewer who has no points.
    qint64 Balance = 0;
    QList<Json::Value> ActiveMultipliers;
    bool CanRedeemRewardsForFree = false;
};
CV_JSON_TABLE(CommunityPoints, CV_FIELD(AvailableClaim, "availableClaim"), CV_FIELD(Typename, "__typename"),
              CV_FIELD(Balance, "balance"), CV_FIELD(ActiveMultipliers, "activeMultipliers"),
              CV_FIELD(CanRedeemRewardsForFree, "canRedeemRewardsForFree"))

struct ChannelSelf {
    // The balance is reached as Self, then CommunityPoints, then Balance. Either pointer on that
    // path can be null and needs its own test.
    std::shared_ptr<Models::CommunityPoints> CommunityPoints;
    QString Typename;
};
CV_JSON_TABLE(ChannelSelf, CV_FIELD(CommunityPoints, "communityPoints"), CV_FIELD(Typename, "__typename"))

struct AutomaticReward {
    // Plain text, unlike the QUuid that identifies a CustomReward, so the two kinds of id are not
    // interchangeable.
    QString Id;
    QString BackgroundColor;
    // An empty optional means no cost was given, which is distinct from a cost of 0. DefaultCost
    // and MinimumCost start at 0 and cannot show that difference.
    std::optional<qint64> Cost;
    QString DefaultBackgroundColor;
    qint64 DefaultCost = 0;
    std::shared_ptr<Models::DefaultImage> DefaultImage;
    // Stays a raw JSON value, while DefaultImage is a typed record. Code that wants a DefaultImage
    // from it must convert it first.
    Json::Value Image;
    bool IsEnabled = false;
    bool IsHiddenForSubs = false;
    qint64 MinimumCost = 0;
    QString Type;
    QString Typename;
};
CV_JSON_TABLE(AutomaticReward, CV_FIELD(Id, "id"), CV_FIELD(BackgroundColor, "backgroundColor"),
              CV_FIELD(Cost, "cost"), CV_FIELD(DefaultBackgroundColor, "defaultBackgroundColor"),
              CV_FIELD(DefaultCost, "defaultCost"), CV_FIELD(DefaultImage, "defaultImage"),
              CV_FIELD(Image, "image"), CV_FIELD(IsEnabled, "isEnabled"), CV_FIELD(IsHiddenForSubs, "isHiddenForSubs"),
              CV_FIELD(MinimumCost, "minimumCost"), CV_FIELD(Type, "type"), CV_FIELD(Typename, "__typename"))

struct CustomReward {
    // A default-constructed QUuid is the null UUID, so a record that was never filled can be
    // recognised with isNull().
    QUuid Id;
    QString BackgroundColor;
    qint64 Cost = 0;
    std::shared_ptr<Models::DefaultImage> DefaultImage;
    Json::Value Image;
    // The state flags are independent: a reward can be enabled and yet be paused or out of stock.
    // Testing IsEnabled alone does not cover the other two.
    bool IsEnabled = false;
    bool IsInStock = false;
    bool IsPaused = false;
    bool IsSubOnly = false;
    bool IsUserInputRequired = false;
    bool ShouldRedemptionsSkipRequestQueue = false;
    QString Prompt;
    QString Title;
    QString Typename;
};
CV_JSON_TABLE(CustomReward, CV_FIELD(Id, "id"), CV_FIELD(BackgroundColor, "backgroundColor"), CV_FIELD(Cost, "cost"),
              CV_FIELD(DefaultImage, "defaultImage"), CV_FIELD(Image, "image"), CV_FIELD(IsEnabled, "isEnabled"),
              CV_FIELD(IsInStock, "isInStock"), CV_FIELD(IsPaused, "isPaused"), CV_FIELD(IsSubOnly, "isSubOnly"),
              CV_FIELD(IsUserInputRequired, "isUserInputRequired"),
              CV_FIELD(ShouldRedemptionsSkipRequestQueue, "shouldRedemptionsSkipRequestQueue"),
              CV_FIELD(Prompt, "prompt"), CV_FIELD(Title, "title"), CV_FIELD(Typename, "__typename"))

struct WatchStreakPoint {
    qint64 Points = 0;
    QString Typename;
};
CV_JSON_TABLE(WatchStreakPoint, CV_FIELD(Points, "points"), CV_FIELD(Typename, "__typename"))

struct Earning {
    QString Id;
    // This average and the amounts below are stored as given; no total is computed from them.
    qint64 AveragePointsPerHour = 0;
    qint64 CheerPoints = 0;
    qint64 ClaimPoints = 0;
    qint64 FollowPoints = 0;
    qint64 PassiveWatchPoints = 0;
    qint64 RaidPoints = 0;
    qint64 SubscriptionGiftPoints = 0;
    // A list rather than one amount, so several streak values can stand side by side; it is empty
    // by default.
    QList<WatchStreakPoint> WatchStreakPoints;
    QString Typename;
};
CV_JSON_TABLE(Earning, CV_FIELD(Id, "id"), CV_FIELD(AveragePointsPerHour, "averagePointsPerHour"),
              CV_FIELD(CheerPoints, "cheerPoints"), CV_FIELD(ClaimPoints, "claimPoints"),
              CV_FIELD(FollowPoints, "followPoints"), CV_FIELD(PassiveWatchPoints, "passiveWatchPoints"),
              CV_FIELD(RaidPoints, "raidPoints"), CV_FIELD(SubscriptionGiftPoints, "subscriptionGiftPoints"),
              CV_FIELD(WatchStreakPoints, "watchStreakPoints"), CV_FIELD(Typename, "__typename"))

struct Modification {
    QString Id;
    std::shared_ptr<Models::Emote> Emote;
    // DefaultImage needs no qualifier here because no member of this struct has that name, in
    // contrast to the reward records.
    std::shared_ptr<DefaultImage> ModifierIconDark;
    std::shared_ptr<DefaultImage> ModifierIconLight;
    QString Title;
    // A raw JSON value here and in EmoteVariant, where the other records use QString; comparing it
    // with a type name takes a conversion first.
    Json::Value Typename;
};
CV_JSON_TABLE(Modification, CV_FIELD(Id, "id"), CV_FIELD(Emote, "emote"), CV_FIELD(ModifierIconDark, "modifierIconDark"),
              CV_FIELD(ModifierIconLight, "modifierIconLight"), CV_FIELD(Title, "title"),
              CV_FIELD(Typename, "__typename"))

struct EmoteVariant {
    // An integer, although the ids of the modifications listed below are text.
    qint64 Id = 0;
    bool IsUnlockable = false;
    std::shared_ptr<Models::Emote> Emote;
    QList<Modification> Modifications;
    Json::Value Typename;
};
CV_JSON_TABLE(EmoteVariant, CV_FIELD(Id, "id"), CV_FIELD(IsUnlockable, "isUnlockable"), CV_FIELD(Emote, "emote"),
              CV_FIELD(Modifications, "modifications"), CV_FIELD(Typename, "__typename"))

struct CommunityPointsSettings {
    QString Name; // the channel's name for its points
    // May be null, as may the DefaultImage of a reward, so drawing code needs a test for both.
    std::shared_ptr<DefaultImage> Image;
    QString Typename;
    // Automatic and custom rewards are separate lists of unrelated types, so code that shows all
    // rewards has to walk both.
    QList<AutomaticReward> AutomaticRewards;
    QList<CustomReward> CustomRewards;
    bool IsEnabled = false;
    qint64 RaidPointAmount = 0;
    QList<EmoteVariant> EmoteVariants;
    std::shared_ptr<Models::Earning> Earning;
};
CV_JSON_TABLE(CommunityPointsSettings, CV_FIELD(Name, "name"), CV_FIELD(Image, "image"),
              CV_FIELD(Typename, "__typename"), CV_FIELD(AutomaticRewards, "automaticRewards"),
              CV_FIELD(CustomRewards, "customRewards"), CV_FIELD(IsEnabled, "isEnabled"),
              CV_FIELD(RaidPointAmount, "raidPointAmount"), CV_FIELD(EmoteVariants, "emoteVariants"),
              CV_FIELD(Earning, "earning"))

// A channel's channel points and leaderboards.
struct Channel {
    qint64 Id = 0;
    std::shared_ptr<ChannelSelf> Self;
    QString Typename;
    // Null until filled, which is a different state from settings whose IsEnabled is false.
    std::shared_ptr<Models::CommunityPointsSettings> CommunityPointsSettings;
    QString LeaderboardTimePeriod;
    std::shared_ptr<Models::LeaderboardSet> LeaderboardSet;
};
CV_JSON_TABLE(Channel, CV_FIELD(Id, "id"), CV_FIELD(Self, "self"), CV_FIELD(Typename, "__typename"),
              CV_FIELD(CommunityPointsSettings, "communityPointsSettings"),
              CV_FIELD(LeaderboardTimePeriod, "leaderboardTimePeriod"), CV_FIELD(LeaderboardSet, "leaderboardSet"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a channel instantiates the readers and writers of every record below
// it; that is done once, in Channel.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
// Suppresses implicit instantiation in including files. The signatures must match the definitions
// in Channel.cpp, or linking fails.
extern template void Read(const Value&, GplData::Models::Channel&);
extern template void Write(Value&, const GplData::Models::Channel&);
} // namespace CorvaneApi::Json
