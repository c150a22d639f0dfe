/*
 * Reads a presence event in three levels: the kind, the data about the user, and the activity
 * within that data. The lower two hang on shared pointers, so a reader goes from Data to Activity
 * and tests each for null.
 */
#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// What a user is doing, as a presence event tells it.
struct Activity {
    QString Type;
    qint64 ChannelId = 0;
    qint64 GameId = 0;
    // Text, unlike the numeric channel and game ids above.
    QString StreamId;
    QString Game;
    QString ChannelLogin;
    QString ChannelDisplayName;
};
CV_JSON_TABLE(Activity, CV_FIELD(Type, "type"), CV_FIELD(ChannelId, "channel_id"), CV_FIELD(GameId, "game_id"),
              CV_FIELD(StreamId, "stream_id"), CV_FIELD(Game, "game"), CV_FIELD(ChannelLogin, "channel_login"),
              CV_FIELD(ChannelDisplayName, "channel_display_name"))

struct PrecenseData {
    qint64 UserId = 0;
    QString Availability;
    std::shared_ptr<Models::Activity> Activity;
    qint64 Index = 0;
    // A plain integer, so the date-time reading of ISO 8601 text does not apply to it.
    qint64 UpdatedAt = 0;
    QString UserLogin;
    // Raw JSON values, separate from the single typed Activity above.
    QList<Json::Value> Activities;
};
CV_JSON_TABLE(PrecenseData, CV_FIELD(UserId, "user_id"), CV_FIELD(Availability, "availability"),
              CV_FIELD(Activity, "activity"), CV_FIELD(Index, "index"), CV_FIELD(UpdatedAt, "updated_at"),
              CV_FIELD(UserLogin, "user_login"), CV_FIELD(Activities, "activities"))

// A presence event of a user.
struct PubSubPrecense {
    QString Type;
    std::shared_ptr<PrecenseData> Data;
};
CV_JSON_TABLE(PubSubPrecense, CV_FIELD(Type, "type"), CV_FIELD(Data, "data"))

} // namespace CorvaneApi::napis::Models
