#pragma once

#include "Data/EmoticonIndex.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

namespace CorvaneApi::Data {

// Where an emote comes from: the service itself or one of the two independent emote services.
enum class EmoticaionServer { Twitch = 0, BTTV = 1, FFZ = 2 };
CV_JSON_ENUM(EmoticaionServer, "EmoticaionServer", CV_ENUM(EmoticaionServer::Twitch, "Twitch"),
             CV_ENUM(EmoticaionServer::BTTV, "BTTV"), CV_ENUM(EmoticaionServer::FFZ, "FFZ"))

// An emote used in a message with every place it takes there. `Code` is the emote's word (null
// for the service's own emotes); `Source` an image address (set for the second emote service).
struct ChatEmoticon {
    QString Id;
    QString Code;
    QList<EmoticonIndex> Indexes;
    EmoticaionServer Type = EmoticaionServer::Twitch;
    QString Source;
};
CV_JSON_TABLE(ChatEmoticon, CV_FIELD(Id, "Id"), CV_FIELD(Code, "Code"), CV_FIELD(Indexes, "Indexes"),
              CV_FIELD(Type, "Type"), CV_FIELD(Source, "Source"))

} // namespace CorvaneApi::Data
