#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData {

// A channel's title settings.
struct BroadcastSettings {
    qint64 Id = 0;
    QString Title;
    QString Typename;
};
CV_JSON_TABLE(BroadcastSettings, CV_FIELD(Id, "id"), CV_FIELD(Title, "title"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
