#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// One emote of an emote set as the service sends it; "setID" comes as a number or a decimal text.
struct Emote {
    QString Id;
    qint64 SetId = 0;
    QString Token;
    QString Typename;
};
CV_JSON_TABLE(Emote, CV_FIELD(Id, "id"), CV_FIELD(SetId, "setID"), CV_FIELD(Token, "token"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::Data
