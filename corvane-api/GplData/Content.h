#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData {

struct ContentEdge {
    QString Cursor;
    Json::Value Node; // a node of any kind, typed by its "__typename" when it is used
    QString Typename;
    QString TrackingId;
};
CV_JSON_TABLE(ContentEdge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"),
              CV_FIELD(TrackingId, "trackingID"))

// A shelf's content, or the channel or category that a search suggestion names.
struct Content {
    QList<ContentEdge> Edges;
    QString Typename;
    qint64 Id = 0;
    QString BoxArtUrl;
    std::optional<bool> IsVerified;
    QString Login;
    QString ProfileImageUrl;
};
CV_JSON_TABLE(Content, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"), CV_FIELD(Id, "id"),
              CV_FIELD(BoxArtUrl, "boxArtURL"), CV_FIELD(IsVerified, "isVerified"), CV_FIELD(Login, "login"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"))

} // namespace CorvaneApi::GplData
