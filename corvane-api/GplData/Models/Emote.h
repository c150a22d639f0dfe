#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// An emote named by a subscription offer or a channel-points variant.
struct Emote {
    QString Id;
    QString Token; // the emote's text code
    Json::Value Typename;
};
CV_JSON_TABLE(Emote, CV_FIELD(Id, "id"), CV_FIELD(Token, "token"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
