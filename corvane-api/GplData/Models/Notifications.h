/*
 * Describes the notification list as nested records, each followed by the table that pairs its
 * members with JSON keys. The list holds edges, an edge holds a cursor and a node, and the node
 * holds its actions. Inner records are declared before the outer ones that use them.
 */
#pragma once

#include "GplData/FollowedLiveUsers.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// What a click on a notification does.
struct NotiAction {
    QString Id;
    QString Label;
    QString ModalId;
    QString Body;
    QString Type;
    QString Url; // the address a click opens
    QString Typename;
};
CV_JSON_TABLE(NotiAction, CV_FIELD(Id, "id"), CV_FIELD(Label, "label"), CV_FIELD(ModalId, "modalID"),
              CV_FIELD(Body, "body"), CV_FIELD(Type, "type"), CV_FIELD(Url, "url"), CV_FIELD(Typename, "__typename"))

// One on-site notification.
struct NotiNode {
    QString Id;
    QString UserId;
    QString Type;
    QString Body;
    QString BodyMd;
    QString RenderStyle;
    // Not optional, unlike the creation time of a stream or clip node: a default-constructed
    // QDateTime is invalid, so test isValid() before using it.
    QDateTime CreatedAt;
    QDateTime UpdatedAt;
    bool IsRead = false;
    QString ThumbnailUrl;
    QList<NotiAction> Actions;
    QString Typename;
};
// Two keys, "user_id" and "body_md", are in snake case while the others are not; keep them as they
// are.
CV_JSON_TABLE(NotiNode, CV_FIELD(Id, "id"), CV_FIELD(UserId, "user_id"), CV_FIELD(Type, "type"), CV_FIELD(Body, "body"),
              CV_FIELD(BodyMd, "body_md"), CV_FIELD(RenderStyle, "renderStyle"), CV_FIELD(CreatedAt, "createdAt"),
              CV_FIELD(UpdatedAt, "updatedAt"), CV_FIELD(IsRead, "isRead"), CV_FIELD(ThumbnailUrl, "thumbnailURL"),
              CV_FIELD(Actions, "actions"), CV_FIELD(Typename, "__typename"))

struct NotiEdge {
    QString Cursor;
    // Null until a node is read or assigned, so check it before following it.
    std::shared_ptr<NotiNode> Node;
    QString Typename;
};
CV_JSON_TABLE(NotiEdge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

struct Summary {
    qint64 UnseenCount = 0;
    QDateTime LastSeenAt;
    QString Typename;
};
CV_JSON_TABLE(Summary, CV_FIELD(UnseenCount, "unseenCount"), CV_FIELD(LastSeenAt, "lastSeenAt"),
              CV_FIELD(Typename, "__typename"))

// The signed-in user's notification list.
struct Notifications {
    // The type is qualified because the member has the same name, which would otherwise change the
    // meaning of Summary inside the struct.
    std::shared_ptr<Models::Summary> Summary;
    std::shared_ptr<GplData::PageInfo> PageInfo;
    QList<NotiEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(Notifications, CV_FIELD(Summary, "summary"), CV_FIELD(PageInfo, "pageInfo"), CV_FIELD(Edges, "edges"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
