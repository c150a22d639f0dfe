#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// Where an emote of the picker comes from: the service itself or one of the two independent
// emote services.
enum class MyEmoteTypes { Twitch = 0, Bttv = 1, Ffz = 2 };
CV_JSON_ENUM(MyEmoteTypes, "MyEmoteTypes", CV_ENUM(MyEmoteTypes::Twitch, "Twitch"), CV_ENUM(MyEmoteTypes::Bttv, "Bttv"),
             CV_ENUM(MyEmoteTypes::Ffz, "Ffz"))

// One emote as the emote picker shows it; IsLocked when the viewer's subscription does not
// cover it.
struct MyEmote {
    QString Id;
    QString Code;
    MyEmoteTypes Type = MyEmoteTypes::Twitch;
    QString Url;
    bool IsLocked = false;
};
CV_JSON_TABLE(MyEmote, CV_FIELD(Id, "Id"), CV_FIELD(Code, "Code"), CV_FIELD(Type, "Type"), CV_FIELD(Url, "Url"),
              CV_FIELD(IsLocked, "IsLocked"))

} // namespace CorvaneApi::Data
