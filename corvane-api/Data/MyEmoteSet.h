#pragma once

#include "Data/MyEmote.h"
#include "Data/EmoteSet.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::Data {

// An emote set as the emote picker shows it; Owner is null for sets no channel gives.
struct MyEmoteSet {
    QString Id;
    QList<MyEmote> Emotes;
    std::shared_ptr<Data::Owner> Owner;
    QString Typename;
};
CV_JSON_TABLE(MyEmoteSet, CV_FIELD(Id, "id"), CV_FIELD(Emotes, "emotes"), CV_FIELD(Owner, "owner"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::Data
