/*
 * Turns whispers into the chat's message type. A push notification first becomes a thread message
 * and a participant, the same two inputs ParseMsg takes. ParseMsg keeps the thread message inside
 * the result, from where ThreadMessageOf and SentAtOf read it back.
 */
#include "Helpers/WhisperHelpers.h"

#include "Helpers/ColorHelpers.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace Corvane::WhisperHelpers {

namespace {

using CorvaneApi::Data::ChatEmoticon;
using CorvaneApi::Data::ChatMessage;
using CorvaneApi::Data::EmoticonIndex;
using namespace CorvaneApi::GplData::Models;
using Json = nlohmann::ordered_json;

// Gives null both for missing tags and for tags that are no object, so callers need one test. The
// pointer leads into the notification and must not outlive it.
const Json* TagsOf(const Json& notification)
{
    const auto tags = notification.find("tags");
    return tags != notification.end() && tags->is_object() ? &*tags : nullptr;
}

} // namespace

std::shared_ptr<ChatMessage> ParseMsg(std::shared_ptr<ThreadMessage> c, const std::optional<Participant>& u)
{
    auto message = std::make_shared<ChatMessage>();
    // Without a record the caller still gets a message object, not null, and Object is left unset.
    if (!c)
        return message;
    message->Id = c->Id;
    if (c->Content)
        message->Content = c->Content->ContentContent;
    if (u) {
        // The conversion serves only as a test; the colour is stored as the text it came in.
        if (ColorHelpers::ConvertToColor2(u->ChatColor))
            message->Color = u->ChatColor;
        message->DisplayName = u->DisplayName;
    }
    QList<ChatEmoticon> emoticons;
    if (c->Content) {
        for (const WhisperEmote& emote : c->Content->Emotes) {
            ChatEmoticon emoticon;
            emoticon.Id = emote.EmoteId;
            emoticon.Type = CorvaneApi::Data::EmoticaionServer::Twitch;
            // Two entries with the same emote id stay two emoticons of one range each.
            emoticon.Indexes.append(EmoticonIndex{static_cast<qint32>(emote.From), static_cast<qint32>(emote.To)});
            emoticons.append(emoticon);
        }
    }
    message->Emoticons = std::move(emoticons);
    // Milliseconds since local midnight, so 14:05 gives 50,700,000; the date is found only in the
    // record.
    if (c->SentAt.isValid())
        message->Time = std::chrono::milliseconds(c->SentAt.toLocalTime().time().msecsSinceStartOfDay());
    // Moved last, because the lines above still read through c.
    message->Object = std::move(c);
    return message;
}

std::shared_ptr<ThreadMessage> ThreadMessageOf(const ChatMessage& m)
{
    // The pointer form of any_cast gives null for an empty or differently typed Object instead of
    // throwing.
    const auto* message = std::any_cast<std::shared_ptr<ThreadMessage>>(&m.Object);
    return message ? *message : nullptr;
}

QDateTime SentAtOf(const ChatMessage& m)
{
    const auto message = ThreadMessageOf(m);
    return message ? message->SentAt : QDateTime();
}

QString TextOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    // Other values come out as JSON text, so the number 42 gives "42".
    return QString::fromStdString(found->dump());
}

std::shared_ptr<ThreadMessage> MessageOfNotification(const Json& notification)
{
    auto message = std::make_shared<ThreadMessage>();
    message->Id = TextOf(notification, "message_id");
    message->Content = std::make_shared<Content>();
    message->Content->ContentContent = TextOf(notification, "body");
    const Json* tags = TagsOf(notification);
    if (tags && tags->contains("emotes") && !tags->at("emotes").is_null()) {
        for (const Json& emote : tags->at("emotes")) {
            WhisperEmote item;
            item.Id = TextOf(emote, "id");
            item.EmoteId = item.Id;
            // A missing start or end throws here, while a missing id only gives an empty text.
            item.From = emote.at("start").get<qint64>();
            item.To = emote.at("end").get<qint64>();
            message->Content->Emotes.append(item);
        }
    }
    message->SentAt = QDateTime::fromSecsSinceEpoch(notification.at("sent_ts").get<qint64>(), QTimeZone::utc());
    message->From = std::make_shared<From>();
    message->From->Id = TextOf(notification, "from_id");
    return message;
}

Participant SenderOfNotification(const Json& notification)
{
    Participant sender;
    sender.Id = TextOf(notification, "from_id");
    if (const Json* tags = TagsOf(notification)) {
        sender.Login = TextOf(*tags, "login");
        sender.DisplayName = TextOf(*tags, "display_name");
        sender.ChatColor = TextOf(*tags, "color");
    }
    if (sender.DisplayName.isEmpty())
        sender.DisplayName = sender.Login.isEmpty() ? PlaceholderName() : sender.Login;
    return sender;
}

QString PlaceholderName()
{
    return QCoreApplication::translate("WhisperHelpers", "Unknown user");
}

} // namespace Corvane::WhisperHelpers
