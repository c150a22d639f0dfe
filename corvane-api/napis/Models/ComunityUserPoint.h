/*
 * Reads a channel-points event as a kind text and a data record, which in turn points to a claim,
 * a gain or a balance.
 */
#pragma once

#include "Json/Json.h"
#include "napis/Models/Claim.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// The viewer's channel points in one channel.
struct Balance {
    QString UserId;
    QString ChannelId;
    // Its key is the one that also holds this whole record, so the number sits at
    // data.balance.balance of the event.
    qint64 BalanceBalance = 0;
};
CV_JSON_TABLE(Balance, CV_FIELD(UserId, "user_id"), CV_FIELD(ChannelId, "channel_id"),
              CV_FIELD(BalanceBalance, "balance"))

struct ComunityUserPointData {
    QDateTime Timestamp;
    // This pointer and the two below start null; test each before use.
    std::shared_ptr<Models::Claim> Claim;
    QString ChannelId;
    std::shared_ptr<Models::PointGain> PointGain;
    std::shared_ptr<Models::Balance> Balance;
};
CV_JSON_TABLE(ComunityUserPointData, CV_FIELD(Timestamp, "timestamp"), CV_FIELD(Claim, "claim"),
              CV_FIELD(ChannelId, "channel_id"), CV_FIELD(PointGain, "point_gain"), CV_FIELD(Balance, "balance"))

// A channel-points event of the viewer ("points-earned", "claim-available", ...).
struct ComunityUserPoint {
    QString Type;
    std::shared_ptr<ComunityUserPointData> Data;
};
CV_JSON_TABLE(ComunityUserPoint, CV_FIELD(Type, "type"), CV_FIELD(Data, "data"))

} // namespace CorvaneApi::napis::Models
