#pragma once

#include "GplData/Models/UserNode.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

struct SearchChannels {
    QString Cursor;
    QList<Models::UserNode> Items;
    qint64 Score = 0;
    qint64 TotalMatches = 0;
    QString Typename;
};
CV_JSON_TABLE(SearchChannels, CV_FIELD(Cursor, "cursor"), CV_FIELD(Items, "items"), CV_FIELD(Score, "score"),
              CV_FIELD(TotalMatches, "totalMatches"), CV_FIELD(Typename, "__typename"))

// The found categories; the items are nodes of any kind, typed by their "__typename".
struct SearchGames {
    QString Cursor;
    QList<Json::Value> Items;
    qint64 Score = 0;
    qint64 TotalMatches = 0;
    QString Typename;
};
CV_JSON_TABLE(SearchGames, CV_FIELD(Cursor, "cursor"), CV_FIELD(Items, "items"), CV_FIELD(Score, "score"),
              CV_FIELD(TotalMatches, "totalMatches"), CV_FIELD(Typename, "__typename"))

// The found videos, in the same shape as SearchGames.
struct SearchVideos {
    QString Cursor;
    QList<Json::Value> Items;
    qint64 Score = 0;
    qint64 TotalMatches = 0;
    QString Typename;
};
CV_JSON_TABLE(SearchVideos, CV_FIELD(Cursor, "cursor"), CV_FIELD(Items, "items"), CV_FIELD(Score, "score"),
              CV_FIELD(TotalMatches, "totalMatches"), CV_FIELD(Typename, "__typename"))

// The results of a full search.
struct SearchFor {
    std::shared_ptr<SearchChannels> Channels;
    std::shared_ptr<SearchGames> Games;
    std::shared_ptr<SearchVideos> Videos;
    QString Typename;
};
CV_JSON_TABLE(SearchFor, CV_FIELD(Channels, "channels"), CV_FIELD(Games, "games"), CV_FIELD(Videos, "videos"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
