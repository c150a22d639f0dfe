#pragma once

#include "Data/Emote.h"
#include "Data/Owner.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::Data {

// One of the signed-in user's emote sets, read straight from the reply.
struct EmoteSet {
    QString Id;
    QList<Emote> Emotes;
    std::shared_ptr<Data::Owner> Owner;
    QString Typename;
};
CV_JSON_TABLE(EmoteSet, CV_FIELD(Id, "id"), CV_FIELD(Emotes, "emotes"), CV_FIELD(Owner, "owner"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::Data
