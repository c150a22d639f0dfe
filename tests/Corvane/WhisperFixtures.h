#pragma once

#include "PanelBench.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <string>

// Whisper replies and notifications for the whisper tests, and a stand-in thread whose
// history is paged backwards the way the service pages it.
namespace WhisperFixtures {

using Json = nlohmann::ordered_json;

inline const QString ThreadsOperation = QStringLiteral("Whispers_Whispers_UserWhisperThreads");
inline const QString MessagesOperation = QStringLiteral("Whispers_Thread_WhisperThread");
inline const QString SendOperation = QStringLiteral("SendWhisper");
inline const QString MarkReadOperation = QStringLiteral("Whispers_MarkThreadMessageRead");
inline const QString MarkAllOperation = QStringLiteral("Threads_MarkAllWhispersAsRead");
inline const QString ArchiveOperation = QStringLiteral("Thread_ArchiveThread");

// The viewer (id 100, login "viewer") and the other side (id 601, login "delta").
inline Json Participants()
{
    return Json::array({{{"id", "100"}, {"chatColor", "#112233"}, {"displayName", "Viewer"}, {"login", "viewer"}},
                        {{"id", "601"}, {"chatColor", "#FF0000"}, {"displayName", "Delta"}, {"login", "delta"}}});
}

inline Json Message(const std::string& id, const std::string& from, const std::string& text, const QDateTime& sentAt)
{
    return {{"id", id},
            {"nonce", ""},
            {"sentAt", sentAt.toUTC().toString(Qt::ISODate).toStdString()},
            {"from", {{"id", from}}},
            {"content", {{"content", text}, {"emotes", Json::array()}}}};
}

// A thread reply with these messages, given newest first, each edge's cursor its message's id.
inline Json Thread(const std::string& id, const QList<Json>& newestFirst, qint64 unread = 0)
{
    Json edges = Json::array();
    for (const Json& message : newestFirst)
        edges.push_back({{"cursor", "c-" + message["id"].get<std::string>()}, {"node", message}});
    return {{"id", id},
            {"participants", Participants()},
            {"messages", {{"edges", edges}}},
            {"unreadMessagesCount", unread}};
}

inline Json ThreadsReply(const QList<Json>& threads)
{
    Json edges = Json::array();
    int cursor = 0;
    for (const Json& thread : threads)
        edges.push_back({{"cursor", "t-" + std::to_string(++cursor)}, {"node", thread}});
    return {{"data", {{"currentUser", {{"id", "100"}, {"whisperThreads", {{"edges", edges}}}}}}}};
}

inline Json MessagesReply(const Json& thread)
{
    return {{"data", {{"whisperThread", thread}}}};
}

// A publish-subscribe whisper of thread `threadId` from delta (id 601).
inline Json Notification(const std::string& threadId, const std::string& messageId, const std::string& body,
                         const QDateTime& sentAt, const std::string& from = "601")
{
    return {{"thread_id", threadId},
            {"message_id", messageId},
            {"body", body},
            {"sent_ts", sentAt.toSecsSinceEpoch()},
            {"from_id", from},
            {"tags",
             {{"login", from == "100" ? "viewer" : "delta"},
              {"display_name", from == "100" ? "Viewer" : "Delta"},
              {"color", "#00FF00"},
              {"emotes", Json::array()}}}};
}

// A thread of `count` messages, one a minute up to `newest`, answered by pages of `pageSize`
// newest first: no cursor gives the newest page, a message's cursor the page older than it.
class PagedThread {
public:
    PagedThread(PanelBench& bench, std::string id, int count, int pageSize, QDateTime newest)
        : _id(std::move(id)), _pageSize(pageSize)
    {
        for (int i = 0; i < count; ++i) {
            const std::string from = i % 2 ? "100" : "601";
            _newestFirst.append(Message("m" + std::to_string(count - i), from, "line " + std::to_string(count - i),
                                        newest.addSecs(-60 * i)));
        }
        bench.gql.Router().On(MessagesOperation, [this](const Json& request) { return Answer(request); });
    }

    // Requests that fail while this holds.
    bool Failing = false;

private:
    Json Answer(const Json& request) const
    {
        if (Failing)
            return {{"errors", {{{"message", "service error"}}}}};
        const Json cursor = request["variables"].value("cursor", Json());
        int start = 0;
        if (cursor.is_string()) {
            while (start < _newestFirst.size() && "c-" + _newestFirst[start]["id"].get<std::string>() != cursor)
                ++start;
            ++start;
        }
        return MessagesReply(Thread(_id, _newestFirst.mid(start, _pageSize)));
    }

    std::string _id;
    int _pageSize;
    QList<Json> _newestFirst;
};

} // namespace WhisperFixtures
