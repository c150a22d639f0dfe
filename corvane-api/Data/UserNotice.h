#pragma once

#include "Data/ChatMessage.h"
#include "Json/Json.h"

#include <QString>

#include <optional>

namespace CorvaneApi::Data {

// A user notice of the chat (a subscription, a gift, a raid...): the service's text and the
// message the user attached, when there is one.
struct UserNotice {
    QString Notice;
    std::optional<ChatMessage> Message;
};
CV_JSON_TABLE(UserNotice, CV_FIELD(Notice, "Notice"), CV_FIELD(Message, "Message"))

} // namespace CorvaneApi::Data
