#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// An entry names its user node, and a user node holds its channel's leaderboards: the two
// headers include each other, this one at its end, so either can be included first.
struct UserNode;

// One leaderboard entry.
struct Node {
    QString Id;
    qint64 Score = 0;
    qint64 Rank = 0;
    std::shared_ptr<UserNode> User;
    Json::Value Typename;
};
CV_JSON_TABLE(Node, CV_FIELD(Id, "id"), CV_FIELD(Score, "score"), CV_FIELD(Rank, "rank"), CV_FIELD(User, "user"),
              CV_FIELD(Typename, "__typename"))

// A leaderboard edge; unlike the other connections its cursor is a number.
struct Edge {
    qint64 Cursor = 0;
    std::shared_ptr<Models::Node> Node;
    QString Typename;
};
CV_JSON_TABLE(Edge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

struct Items {
    QList<Models::Edge> Edges;
    QString Typename;
};
CV_JSON_TABLE(Items, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

// One leaderboard (cheers or gifted subscriptions).
struct Bits {
    QString Id;
    std::shared_ptr<Models::Items> Items;
    Json::Value MyPosition;
    qint64 SecondsRemaining = 0;
    QString Typename;
};
CV_JSON_TABLE(Bits, CV_FIELD(Id, "id"), CV_FIELD(Items, "items"), CV_FIELD(MyPosition, "myPosition"),
              CV_FIELD(SecondsRemaining, "secondsRemaining"), CV_FIELD(Typename, "__typename"))

struct LeaderboardSet {
    std::shared_ptr<Models::Bits> Bits;
    std::shared_ptr<Models::Bits> SubGift;
    QString Typename;
};
CV_JSON_TABLE(LeaderboardSet, CV_FIELD(Bits, "bits"), CV_FIELD(SubGift, "subGift"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models

#include "GplData/Models/UserNode.h"
