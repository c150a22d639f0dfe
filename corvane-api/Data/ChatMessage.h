#pragma once

#include "Badges/Badge.h"
#include "Data/ChatEmoticon.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <any>
#include <chrono>
#include <memory>
#include <optional>

namespace CorvaneApi::Data {

// One chat line, live or replayed. `Time` is, in live chat, the local time of day at which
// the service stamped the message and, in a replay, the comment's offset into the video.
// `Emoticons` and `Badges` are absent when the line carries none of them; the badges are the
// records of the badge sets the message was parsed with. `Object` is the consumer's own slot.
struct ChatMessage {
    QString Id;
    QString UserId;
    QString Color;
    bool IsMode = false;
    bool IsSubscriber = false;
    bool IsTurbo = false;
    QString DisplayName;
    QString Content;
    std::optional<QList<ChatEmoticon>> Emoticons;
    std::optional<QList<std::shared_ptr<Badges::v1::Badge>>> Badges;
    QString Src;
    std::chrono::milliseconds Time{0};
    bool IsHighLight = false;
    bool IsDeleted = false;
    // A "/me" line: `Content` is the text without its action markers.
    bool IsAction = false;
    std::any Object;
};
// Every member but the consumer's slot, for reading and writing cases as text.
CV_JSON_TABLE(ChatMessage, CV_FIELD(Id, "Id"), CV_FIELD(UserId, "UserId"), CV_FIELD(Color, "Color"),
              CV_FIELD(IsMode, "IsMode"), CV_FIELD(IsSubscriber, "IsSubscriber"), CV_FIELD(IsTurbo, "IsTurbo"),
              CV_FIELD(DisplayName, "DisplayName"), CV_FIELD(Content, "Content"), CV_FIELD(Emoticons, "Emoticons"),
              CV_FIELD(Badges, "Badges"), CV_FIELD(Src, "Src"), CV_FIELD(Time, "Time"),
              CV_FIELD(IsHighLight, "IsHighLight"), CV_FIELD(IsDeleted, "IsDeleted"), CV_FIELD(IsAction, "IsAction"))

} // namespace CorvaneApi::Data
