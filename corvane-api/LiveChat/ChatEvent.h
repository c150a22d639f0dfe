#pragma once

#include "Data/ChatMessage.h"
#include "Data/ClearChat.h"
#include "Data/ClearMsg.h"
#include "Data/UserNotice.h"

#include <QMetaType>
#include <QString>

#include <variant>

namespace CorvaneApi::LiveChat {

// What a chat client raises through MsgReceived: a message, a user notice, a moderation event,
// or a text ("Welcome!", a notice of the service, the ban text). std::monostate is the empty
// event of a user notice without a system message.
using ChatEvent = std::variant<std::monostate, Data::ChatMessage, Data::UserNotice, Data::ClearChat, Data::ClearMsg,
                               QString>;

// An event of a received line and how long it is held before it is raised.
struct TimedEvent {
    ChatEvent Event;
    int DelayMs = 0;
};

} // namespace CorvaneApi::LiveChat

Q_DECLARE_METATYPE(CorvaneApi::LiveChat::ChatEvent)
