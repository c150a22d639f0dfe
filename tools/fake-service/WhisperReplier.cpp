/*
 * Plays the recipient of a whisper: Sent pushes the viewer's message back and starts a timer, and
 * Answer later stores a canned reply in the thread and pushes it too. Both directions go through
 * Push, which turns a stored message into a whisper event. The threads live in the shared sample
 * data, so each step looks its thread up again by recipient and does nothing when there is none.
 */
#include "WhisperReplier.h"

#include <QDateTime>
#include <QTimer>

#include <array>

namespace CorvaneFakeService {

namespace {

const std::array<const char*, 5> answers{"haha, nice", "sounds good!", "corvGG", "sure, see you there",
                                         "wait, really?"};

std::string Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// The service sends the sender's id as a number.
Json FromId(const std::string& id)
{
    // An id that does not parse as a whole number stays a string.
    bool number = false;
    const qlonglong value = QString::fromStdString(id).toLongLong(&number);
    return number ? Json(value) : Json(id);
}

} // namespace

WhisperReplier::WhisperReplier(CorvaneFakes::FakePubSubServer& pubsub, SampleData& data, int answerDelayMs,
                               QObject* parent)
    : QObject(parent), pubsub_(pubsub), data_(data), answerDelayMs_(answerDelayMs)
{
}

void WhisperReplier::Sent(const Json& message, const std::string& recipient)
{
    if (const Json* thread = data_.Find("threads", "with", recipient))
        Push(*thread, message);
    // The recipient is captured by value because the caller's string may be gone when the timer
    // fires; with this as context, the call is dropped if the replier is destroyed first.
    QTimer::singleShot(answerDelayMs_, this, [this, recipient] { Answer(recipient); });
}

void WhisperReplier::Answer(const std::string& recipient)
{
    Json* thread = data_.Find("threads", "with", recipient);
    if (!thread)
        return;
    Json& messages = (*thread)["messages"];
    // The number is taken before the reply is added: a thread with id "7" and four messages gets
    // "m-7-5".
    const std::string id = "m-" + (*thread)["id"].get<std::string>() + "-" + std::to_string(messages.size() + 1);
    // One counter serves all threads, so the replies rotate across conversations and repeat after
    // the last.
    messages.push_back({{"id", id},
                        {"from", recipient},
                        {"text", answers[static_cast<size_t>(answers_++) % answers.size()]},
                        {"sentAt", Now()},
                        {"nonce", ""}});
    (*thread)["unread"] = thread->value("unread", 0) + 1;
    (*thread)["isArchived"] = false;
    Push(*thread, messages.back());
}

void WhisperReplier::Push(const Json& thread, const Json& message)
{
    const std::string from = message.value("from", "");
    const Json* sender = data_.Find("channels", "id", from);
    // A missing or unreadable time falls back to the current one below.
    const QDateTime sentAt = QDateTime::fromString(QString::fromStdString(message.value("sentAt", "")), Qt::ISODate);
    // A sender who is not among the sample channels still gets an event, with empty name and color
    // tags.
    const Json whisper = {
        {"thread_id", thread.value("id", "")},
        {"message_id", message.value("id", "")},
        {"body", message.value("text", "")},
        {"sent_ts", sentAt.isValid() ? sentAt.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch()},
        {"from_id", FromId(from)},
        {"tags",
         {{"login", sender ? sender->value("login", "") : ""},
          {"display_name", sender ? sender->value("displayName", "") : ""},
          {"color", sender ? sender->value("color", "") : ""},
          {"emotes", Json::array()},
          {"badges", Json::array()}}}};
    // The whisper travels twice, as JSON text in data and as an object in data_object.
    const Json event = {{"type", "whisper_received"}, {"data", whisper.dump()}, {"data_object", whisper}};
    const std::string topic = "whispers." + data_.Viewer().value("id", "");
    pubsub_.PushMessage(QString::fromStdString(topic), QString::fromStdString(event.dump()));
}

} // namespace CorvaneFakeService
