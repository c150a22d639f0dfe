/*
 * Plain record of one clip with its JSON mapping, whose keys are spelled exactly like the members.
 */
#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace CorvaneApi::Data {

// A clip; SlugId is the key for fetching its playable qualities.
struct Clip {
    QString Id;
    QString SlugId;
    QString Title;
    // Empty means the count is unknown, which differs from a clip with 0 views.
    std::optional<qint64> ViewCount;
    QString PreviewImage;
    QString BroadcasterName;
    QString BroadcasterImage;
    QString Game;
    // Whole seconds; stays 0 until set, so 0 can also mean not filled in.
    std::chrono::seconds Duration{0};
    std::optional<QDateTime> CreatedAt;
    QString Creator;
};
CV_JSON_TABLE(Clip, CV_FIELD(Id, "Id"), CV_FIELD(SlugId, "SlugId"), CV_FIELD(Title, "Title"),
              CV_FIELD(ViewCount, "ViewCount"), CV_FIELD(PreviewImage, "PreviewImage"),
              CV_FIELD(BroadcasterName, "BroadcasterName"), CV_FIELD(BroadcasterImage, "BroadcasterImage"),
              CV_FIELD(Game, "Game"), CV_FIELD(Duration, "Duration"), CV_FIELD(CreatedAt, "CreatedAt"),
              CV_FIELD(Creator, "Creator"))

} // namespace CorvaneApi::Data
