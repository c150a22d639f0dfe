#pragma once

#include "GplData/FollowedLiveUsers.h"
#include "GplData/Models/RootNode.h"
#include "GplData/Models/Tag.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// A category; Id is the category id.
struct GameNode : RootNode {
    QString Name;
    std::optional<qint32> ViewersCount;
    QString DisplayName;
    QString BoxArtUrl;
    QString AvatarURL;
    QList<Tag> GameTags;
    QList<Tag> Tags;
    // The viewer follows the category when its member "follow" holds an object with members.
    Json::Value Self;
    QList<Json::Value> ActiveDropCampaigns;
    std::shared_ptr<FollowedLiveUsers> Streams;
    std::shared_ptr<FollowedLiveUsers> Videos;
    std::shared_ptr<FollowedLiveUsers> Clips;
};
CV_JSON_TABLE_DERIVED(GameNode, RootNode, CV_FIELD(Name, "name"), CV_FIELD(ViewersCount, "viewersCount"),
                      CV_FIELD(DisplayName, "displayName"), CV_FIELD(BoxArtUrl, "boxArtURL"),
                      CV_FIELD(AvatarURL, "avatarURL"), CV_FIELD(GameTags, "gameTags"), CV_FIELD(Tags, "tags"),
                      CV_FIELD(Self, "self"), CV_FIELD(ActiveDropCampaigns, "activeDropCampaigns"),
                      CV_FIELD(Streams, "streams"), CV_FIELD(Videos, "videos"), CV_FIELD(Clips, "clips"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a category node instantiates the readers and writers of every record
// below it; that is done once, in GameNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::GameNode&);
extern template void Write(Value&, const GplData::Models::GameNode&);
} // namespace CorvaneApi::Json
