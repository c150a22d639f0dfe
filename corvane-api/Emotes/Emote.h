#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::Emotes {

// Where an emote of the first emote service may be used.
struct Restrictions {
    QList<Json::Value> Channels;
    QList<Json::Value> Games;
    QString EmoticonSet;
};
CV_JSON_TABLE(Restrictions, CV_FIELD(Channels, "channels"), CV_FIELD(Games, "games"),
              CV_FIELD(EmoticonSet, "emoticonSet"))

// One emote of the first emote service. `Code` is the word that stands for it in a message;
// its image is found by `Id` on the service's image host.
struct Emote {
    QString Id;
    QString Code;
    QString Channel;
    std::shared_ptr<Emotes::Restrictions> Restrictions;
    QString ImageType;
};
CV_JSON_TABLE(Emote, CV_FIELD(Id, "id"), CV_FIELD(Code, "code"), CV_FIELD(Channel, "channel"),
              CV_FIELD(Restrictions, "restrictions"), CV_FIELD(ImageType, "imageType"))

} // namespace CorvaneApi::Emotes
