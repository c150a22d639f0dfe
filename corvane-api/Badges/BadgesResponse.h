#pragma once

#include "Badges/Badge.h"
#include "Json/Json.h"

#include <QMap>
#include <QString>

#include <memory>

namespace CorvaneApi::Badges::v1 {

// The versions of one badge set, by version text ("1", "12", "3000").
struct BadgeData {
    QMap<QString, std::shared_ptr<Badge>> Versions;
};
CV_JSON_TABLE(BadgeData, CV_FIELD(Versions, "versions"))

// The global or a channel's chat badges, by badge set name ("subscriber", "moderator").
struct BadgesResponse {
    QMap<QString, std::shared_ptr<BadgeData>> BadgeSets;
};
CV_JSON_TABLE(BadgesResponse, CV_FIELD(BadgeSets, "badge_sets"))

} // namespace CorvaneApi::Badges::v1
