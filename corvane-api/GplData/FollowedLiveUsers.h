#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData {

// One edge of a generic connection; its node can be of any kind and is typed by its
// "__typename" when it is used.
struct Edge {
    Json::Value Node;
    QString Cursor;
    QString TrackingID;
};
CV_JSON_TABLE(Edge, CV_FIELD(Node, "node"), CV_FIELD(Cursor, "cursor"), CV_FIELD(TrackingID, "trackingID"))

struct PageInfo {
    bool HasNextPage = false;
    QString Typename;
};
CV_JSON_TABLE(PageInfo, CV_FIELD(HasNextPage, "hasNextPage"), CV_FIELD(Typename, "__typename"))

// The generic connection: a page of nodes of any kind, as nodes or as edges.
struct FollowedLiveUsers {
    QList<Json::Value> Nodes;
    QList<GplData::Edge> Edges;
    QString Typename;
    std::shared_ptr<GplData::PageInfo> PageInfo;
    qint32 TotalCount = 0;
};
CV_JSON_TABLE(FollowedLiveUsers, CV_FIELD(Nodes, "nodes"), CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"),
              CV_FIELD(PageInfo, "pageInfo"), CV_FIELD(TotalCount, "totalCount"))

} // namespace CorvaneApi::GplData
