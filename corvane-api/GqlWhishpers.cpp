/*
 * Turns each whisper action into one persisted operation and one awaited exchange with the
 * service. The marking and archiving calls go through SingleChange and return no data, so an
 * exception is their sign of failure. The two readers pass their cursor on and pick one object out
 * of the typed reply. Sending differs: it reads the raw JSON reply, checks the change by its name
 * and turns every exception into a null message.
 */
#include "GqlWhishpers.h"

#include "Encryptions/RandomStrings.h"
#include "Gql.h"
#include "GqlChange.h"
#include "Md5Helper.h"

namespace CorvaneApi::Gql::Whishpers {

using GplData::CurrentUser;
using GplData::Models::ThreadMessage;
using Reply = GplData::Data;

QCoro::Task<> MarkAllAsRead(QString clientId)
{
    auto operation = PersistedQuery("Threads_MarkAllWhispersAsRead",
                                    "2455a2f26f3cb9dd51d607d3c7b129fc8b42b40afa1de95d144e62c0644e6195",
                                    Object({{"input", Object({{"markAllAsRead", true}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

QCoro::Task<> MarkThreadAsRead(QString threadId, QString lastReadMessageID, QString clientId)
{
    auto operation =
        PersistedQuery("Whispers_MarkThreadMessageRead", "fa1305d64c9ea70f8ce66174a278297b56f8b26f12b991d3eb9d3077113918ac",
                       Object({{"input", Object({{"threadID", threadId}, {"lastReadMessageID", lastReadMessageID}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

// The flag is fixed to true, so this call can archive a thread but not bring one back.
QCoro::Task<> ArchiveThread(QString threadId, QString clientId)
{
    auto operation = PersistedQuery("Thread_ArchiveThread", "4b4ef44b3b0a51ead216b83cfb340051ba49e4af12cf5eda580f6c5d609396c5",
                                    Object({{"input", Object({{"threadID", threadId}, {"isArchived", true}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

QCoro::Task<std::shared_ptr<GplData::Models::WhisperThreads>> GetThreads(QString clientId,
                                                                          std::optional<QString> cursor)
{
    const auto operation =
        PersistedQuery("Whispers_Whispers_UserWhisperThreads",
                       "858eb2d7398e1ecfaa8e26e51b008483e0165adbfc3ffc3d317fee7e4d4d5b98", Object({{"cursor", cursor}}));
    // The client id is moved into the call and must not be used after this line.
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    co_return Lookup(reply, &Reply::CurrentUser, &CurrentUser::WhisperThreads);
}

QCoro::Task<std::shared_ptr<GplData::Models::WhisperThread>> GetMessages(QString threadId, QString clientId,
                                                                          std::optional<QString> cursor)
{
    const auto operation =
        PersistedQuery("Whispers_Thread_WhisperThread", "6a8aceb402d9be59c59d50b456819797f4c0b0d13fb7e01b576d23f7eb97e1a3",
                       Object({{"id", threadId}, {"cursor", cursor}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    co_return Lookup(reply, &Reply::WhisperThread);
}

namespace {

// The message of a sendWhisper result, or null when the result holds none.
std::shared_ptr<ThreadMessage> SentMessage(const Json::Value& result)
{
    // Both levels are tested before the conversion: a result that is null or a scalar, a missing
    // message and a message that is not an object each give null.
    if (!result.is_object())
        return nullptr;
    const auto message = result.find("message");
    if (message == result.end() || !message->is_object())
        return nullptr;
    return std::make_shared<ThreadMessage>(Json::FromJson<ThreadMessage>(*message));
}

} // namespace

QCoro::Task<std::shared_ptr<ThreadMessage>> SendMessage(QString message, QString recipientUserID, QString clientId)
{
    // The try block spans the whole exchange, from making the nonce to converting the stored
    // message. The co_await has to stay inside it, because a failed request throws at that point.
    try {
        // The nonce lets the service recognise a whisper sent twice; every call makes a new one.
        const QString nonce = Md5Helper::HashString(Quillet::Encryptions::RandomStrings::RandomString(10));
        const auto operation =
            PersistedQuery("SendWhisper", "3bbd599e7891aaf3ab6a4f5788fd008f21ad0d64f6c47ea6081979f87e406c08",
                           Object({{"input", Object({{"message", message},
                                                     {"recipientUserID", recipientUserID},
                                                     {"nonce", nonce}})}}));
        // The reply is taken as plain JSON because RequireChange finds the result by its field
        // name, and SentMessage then inspects that result member by member.
        const auto reply = co_await Single<Json::Value>(std::move(clientId), operation);
        co_return SentMessage(RequireChange(reply, "sendWhisper"));
    } catch (...) {
        // The caller only learns that the whisper was not sent.
        co_return std::shared_ptr<ThreadMessage>();
    }
}

} // namespace CorvaneApi::Gql::Whishpers
