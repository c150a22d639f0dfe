/*
 * Describes a claimable bonus and the points it yields as two records, the second reached from the
 * first through a shared pointer.
 */
#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// The channel points a bonus claim gives.
struct PointGain {
    QString UserId;
    QString ChannelId;
    qint64 TotalPoints = 0;
    qint64 BaselinePoints = 0;
    QString ReasonCode;
    // The elements stay raw JSON, so a reader has to check their shape itself.
    QList<Json::Value> Multipliers;
};
CV_JSON_TABLE(PointGain, CV_FIELD(UserId, "user_id"), CV_FIELD(ChannelId, "channel_id"),
              CV_FIELD(TotalPoints, "total_points"), CV_FIELD(BaselinePoints, "baseline_points"),
              CV_FIELD(ReasonCode, "reason_code"), CV_FIELD(Multipliers, "multipliers"))

// A channel-points bonus that the viewer can claim.
struct Claim {
    QString Id;
    QString UserId;
    QString ChannelId;
    // The member is named like its type; the Models:: prefix keeps the type name unambiguous
    // inside the struct.
    std::shared_ptr<Models::PointGain> PointGain;
    QDateTime CreatedAt;
};
CV_JSON_TABLE(Claim, CV_FIELD(Id, "id"), CV_FIELD(UserId, "user_id"), CV_FIELD(ChannelId, "channel_id"),
              CV_FIELD(PointGain, "point_gain"), CV_FIELD(CreatedAt, "created_at"))

} // namespace CorvaneApi::napis::Models
