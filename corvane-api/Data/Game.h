/*
 * A category record with its JSON table, which NodeMapping::ToGame fills from a reply node.
 */
#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace CorvaneApi::Data {

// A category. ActiveDropCampaigns are kept as the service sent them.
struct Game {
    QString Id;
    QString Name;
    // Unset is kept apart from a count of 0.
    std::optional<qint32> ViewersCount;
    QString DisplayName;
    QString BoxArtUrl;
    QList<Json::Value> ActiveDropCampaigns;
    // ToGame takes every named tag here, without the limit of three that streams have.
    QList<QString> Tags;
};
CV_JSON_TABLE(Game, CV_FIELD(Id, "Id"), CV_FIELD(Name, "Name"), CV_FIELD(ViewersCount, "ViewersCount"),
              CV_FIELD(DisplayName, "DisplayName"), CV_FIELD(BoxArtUrl, "BoxArtUrl"),
              CV_FIELD(ActiveDropCampaigns, "ActiveDropCampaigns"), CV_FIELD(Tags, "Tags"))

} // namespace CorvaneApi::Data
