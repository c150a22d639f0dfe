/*
 * Holds a title or category change as old and new values side by side, each tied to its JSON key.
 */
#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// A change of a channel's title or category.
struct BroadcastSettings {
    qint64 ChannelId = 0;
    QString Type;
    QString Channel;
    QString OldStatus;
    QString Status;
    QString OldGame;
    QString Game;
    // A number, while the new id below is text, so comparing the two needs a conversion first.
    qint64 OldGameId = 0;
    QString GameId;
};
CV_JSON_TABLE(BroadcastSettings, CV_FIELD(ChannelId, "channel_id"), CV_FIELD(Type, "type"),
              CV_FIELD(Channel, "channel"), CV_FIELD(OldStatus, "old_status"), CV_FIELD(Status, "status"),
              CV_FIELD(OldGame, "old_game"), CV_FIELD(Game, "game"), CV_FIELD(OldGameId, "old_game_id"),
              CV_FIELD(GameId, "game_id"))

} // namespace CorvaneApi::napis::Models
