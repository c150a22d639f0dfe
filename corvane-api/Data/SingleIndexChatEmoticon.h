#pragma once

#include "Data/ChatEmoticon.h"
#include "Data/EmoticonIndex.h"

#include <QString>

namespace CorvaneApi::Data {

// One place of one emote, as the message renderer orders them.
struct SingleIndexChatEmoticon {
    QString Id;
    EmoticonIndex Index;
    EmoticaionServer Type = EmoticaionServer::Twitch;
    QString Source;
};

} // namespace CorvaneApi::Data
