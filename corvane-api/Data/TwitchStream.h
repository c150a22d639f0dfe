/*
 * A flat stream record with its JSON table, filled by both the follows mapping and the stream node
 * mapping.
 */
#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

namespace CorvaneApi::Data {

// A live stream as the lists and pages show it.
struct TwitchStream {
    QString Id;
    QString Title;
    QString PreviewImage;
    QString Game;
    // Only the follows mapping sets this from the stream type; NodeMapping leaves it false.
    bool IsRerun = false;
    QList<QString> Tags;
    QString BroadcasterName;
    QString BroadcasterImage;
    QString BroadcasterLogin;
    qint64 ViewersCount = 0;

    // Derived from IsRerun, so it is not in the JSON table and cannot disagree with it.
    bool IsLive() const { return !IsRerun; }
};
CV_JSON_TABLE(TwitchStream, CV_FIELD(Id, "Id"), CV_FIELD(Title, "Title"), CV_FIELD(PreviewImage, "PreviewImage"),
              CV_FIELD(Game, "Game"), CV_FIELD(IsRerun, "IsRerun"), CV_FIELD(Tags, "Tags"),
              CV_FIELD(BroadcasterName, "BroadcasterName"), CV_FIELD(BroadcasterImage, "BroadcasterImage"),
              CV_FIELD(BroadcasterLogin, "BroadcasterLogin"), CV_FIELD(ViewersCount, "ViewersCount"))

} // namespace CorvaneApi::Data
