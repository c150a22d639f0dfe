#pragma once

#include "GplData/Models/GameNode.h"
#include "GplData/Models/UserNode.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

// A channel recommended for the side pane.
struct RecommendedChannelNode {
    QString Id;
    std::shared_ptr<Models::UserNode> Broadcaster;
    std::shared_ptr<Models::GameNode> Game;
    qint64 ViewersCount = 0;
    QString Typename;
};
CV_JSON_TABLE(RecommendedChannelNode, CV_FIELD(Id, "id"), CV_FIELD(Broadcaster, "broadcaster"), CV_FIELD(Game, "game"),
              CV_FIELD(ViewersCount, "viewersCount"), CV_FIELD(Typename, "__typename"))

struct RecommendedStreamsEdge {
    std::shared_ptr<RecommendedChannelNode> Node;
    QString Typename;
    QString TrackingId;
};
CV_JSON_TABLE(RecommendedStreamsEdge, CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"),
              CV_FIELD(TrackingId, "trackingID"))

struct RecommendedStreams {
    QString GenerationId;
    QUuid ResponseId;
    QList<RecommendedStreamsEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(RecommendedStreams, CV_FIELD(GenerationId, "generationID"), CV_FIELD(ResponseId, "responseID"),
              CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
