#pragma once

#include "GplData/CurrentUser.h"
#include "GplData/FollowedLiveUsers.h"
#include "GplData/Models/CheerConfig.h"
#include "GplData/Models/ClipNode.h"
#include "GplData/Models/CommunityNode.h"
#include "GplData/Models/GameNode.h"
#include "GplData/Models/GqlBadge.h"
#include "GplData/Models/Tag.h"
#include "GplData/Models/UserNode.h"
#include "GplData/Models/VideoNode.h"
#include "GplData/Models/WhisperThread.h"
#include "GplData/RecommendedStreams.h"
#include "GplData/SearchFor.h"
#include "GplData/SearchSuggestions.h"
#include "GplData/Shelves.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

// The data object of a reply: each operation's answer sits under its own key.
struct Data {
    std::shared_ptr<GplData::Shelves> Shelves;
    QList<Models::Tag> TopTags;
    std::shared_ptr<GplData::CurrentUser> CurrentUser;
    std::shared_ptr<GplData::RecommendedStreams> RecommendedStreams;
    std::shared_ptr<FollowedLiveUsers> DirectoriesWithTags;
    std::shared_ptr<FollowedLiveUsers> Streams;
    std::shared_ptr<Models::GameNode> Game;
    std::shared_ptr<Models::UserNode> User;
    std::shared_ptr<Models::CommunityNode> Commnunity;
    std::shared_ptr<Models::VideoNode> Video;
    std::shared_ptr<Models::ClipNode> Clip;
    std::shared_ptr<GplData::SearchFor> SearchFor;
    Json::Value SetSessionStatus; // its member "setAgainInSeconds" is read
    QList<Models::GqlBadge> Badges;
    std::shared_ptr<Models::CheerConfig> CheerConfig;
    std::shared_ptr<Models::WhisperThread> WhisperThread;
    Json::Value SendWhisper;         // its member "message" is read as a thread message
    Json::Value ViewedNotifications; // its "user" member's "notifications" is read
    std::shared_ptr<GplData::SearchSuggestions> SearchSuggestions;
};
CV_JSON_TABLE(Data, CV_FIELD(Shelves, "shelves"), CV_FIELD(TopTags, "topTags"), CV_FIELD(CurrentUser, "currentUser"),
              CV_FIELD(RecommendedStreams, "recommendedStreams"), CV_FIELD(DirectoriesWithTags, "directoriesWithTags"),
              CV_FIELD(Streams, "streams"), CV_FIELD(Game, "game"), CV_FIELD(User, "user"),
              CV_FIELD(Commnunity, "community"), CV_FIELD(Video, "video"), CV_FIELD(Clip, "clip"),
              CV_FIELD(SearchFor, "searchFor"), CV_FIELD(SetSessionStatus, "setSessionStatus"),
              CV_FIELD(Badges, "badges"), CV_FIELD(CheerConfig, "cheerConfig"),
              CV_FIELD(WhisperThread, "whisperThread"), CV_FIELD(SendWhisper, "sendWhisper"),
              CV_FIELD(ViewedNotifications, "viewedNotifications"), CV_FIELD(SearchSuggestions, "searchSuggestions"))

// The service's processing details of a reply.
struct Extensions {
    qint64 DurationMilliseconds = 0;
    QString OperationName;
};
CV_JSON_TABLE(Extensions, CV_FIELD(DurationMilliseconds, "durationMilliseconds"),
              CV_FIELD(OperationName, "operationName"))

// A reply envelope of the same shape as GplResponse; no operation reads into it.
struct DiscoverResponse {
    std::shared_ptr<GplData::Extensions> Extensions;
    std::shared_ptr<GplData::Data> Data;
};
CV_JSON_TABLE(DiscoverResponse, CV_FIELD(Extensions, "extensions"), CV_FIELD(Data, "data"))

} // namespace CorvaneApi::GplData

// Reading or writing a reply's data instantiates the readers and writers of every record
// below it; that is done once, in Data.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Data&);
extern template void Write(Value&, const GplData::Data&);
} // namespace CorvaneApi::Json
