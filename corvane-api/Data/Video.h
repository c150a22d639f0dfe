/*
 * A recorded video's record with its JSON table, filled by NodeMapping::ToVideo.
 */
#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace CorvaneApi::Data {

// A recorded video.
struct Video {
    QString Id;
    QString Title;
    // Unset is kept apart from 0 views.
    std::optional<qint64> ViewCount;
    QString PreviewImage;
    QString BroadcasterName;
    QString BroadcasterImage;
    QString BroadcasterLogin;
    QString Game;
    // ToVideo throws when the node has no length, so a 0 from it means that the service sent 0.
    std::chrono::seconds Duration{0};
    // ToVideo fills this from the node's publishing time.
    std::optional<QDateTime> CreatedAt;
    QList<QString> Tags;
};
CV_JSON_TABLE(Video, CV_FIELD(Id, "Id"), CV_FIELD(Title, "Title"), CV_FIELD(ViewCount, "ViewCount"),
              CV_FIELD(PreviewImage, "PreviewImage"), CV_FIELD(BroadcasterName, "BroadcasterName"),
              CV_FIELD(BroadcasterImage, "BroadcasterImage"), CV_FIELD(BroadcasterLogin, "BroadcasterLogin"),
              CV_FIELD(Game, "Game"), CV_FIELD(Duration, "Duration"), CV_FIELD(CreatedAt, "CreatedAt"),
              CV_FIELD(Tags, "Tags"))

} // namespace CorvaneApi::Data
