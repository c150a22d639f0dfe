#pragma once

#include "Data/ChatMessage.h"
#include "GplData/Models/WhisperThread.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// Whisper messages as the message control shows them, and whispers that arrive over the
// publish-subscribe connection as thread messages.
namespace Corvane::WhisperHelpers {

// `c` as a message for MessageTB: its id, text and emotes (the service's emotes, by id), and,
// with a sender, the sender's name and colour (a colour that is not "#RRGGBB" is left out).
// The time of day is the local time the message was sent. The record itself rides along in
// Object (see SentAtOf).
std::shared_ptr<CorvaneApi::Data::ChatMessage> ParseMsg(
    std::shared_ptr<CorvaneApi::GplData::Models::ThreadMessage> c,
    const std::optional<CorvaneApi::GplData::Models::Participant>& u);

// The thread message a ParseMsg message came from; null for any other message.
std::shared_ptr<CorvaneApi::GplData::Models::ThreadMessage> ThreadMessageOf(const CorvaneApi::Data::ChatMessage& m);
// When that message was sent; invalid without one.
QDateTime SentAtOf(const CorvaneApi::Data::ChatMessage& m);

// A member of a notification as text: the service sends some ids as numbers. Empty when
// missing or null.
QString TextOf(const nlohmann::ordered_json& object, const char* key);

// The whisper of a publish-subscribe "whisper_received" notification. A notification without
// "tags"."emotes" is a whisper without emotes. Throws for members of the wrong type.
std::shared_ptr<CorvaneApi::GplData::Models::ThreadMessage> MessageOfNotification(
    const nlohmann::ordered_json& notification);

// The sender of that whisper as the notification names them: id, login, display name and name
// colour, each as plain text.
CorvaneApi::GplData::Models::Participant SenderOfNotification(const nlohmann::ordered_json& notification);

// The name shown for a sender the thread does not list.
QString PlaceholderName();

} // namespace Corvane::WhisperHelpers
