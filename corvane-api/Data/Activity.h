#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// What the viewer is watching, sent with the presence status.
struct Activity {
    QString Type;
    QString UserID;
    QString GameID;
};
CV_JSON_TABLE(Activity, CV_FIELD(Type, "type"), CV_FIELD(UserID, "userID"), CV_FIELD(GameID, "gameID"))

} // namespace CorvaneApi::Data
