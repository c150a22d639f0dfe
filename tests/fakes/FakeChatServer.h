#pragma once

#include "FakeWebSocketServer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace CorvaneFakes {

// The chat service over WebSocket on 127.0.0.1, built on FakeWebSocketServer: it records every
// frame a client sends and answers as the service does: the welcome numerics after NICK, an ACK
// for each capability request, the JOIN and PART echoes with the room state after a JOIN, and
// PONG for PING. A test sends lines of its own (several in one frame, if it likes) and closes
// or drops connections. Connections are numbered from 0 in order of arrival.
class FakeChatServer : public QObject {
    Q_OBJECT
public:
    explicit FakeChatServer(QObject* parent = nullptr);

    QUrl Url() const { return server_.Url(); }
    FakeWebSocketServer& Server() { return server_; }

    // The frames one connection sent, in order.
    QList<QString> Frames(int connection) const { return server_.Frames(connection); }
    int ConnectionCount() const { return server_.ConnectionCount(); }
    bool IsOpen(int connection) const { return server_.Connection(connection).open; }

    // The connection that last logged in with a nick starting with `nickPrefix`, or -1.
    int ConnectionOf(const QString& nickPrefix) const;

    // Sends lines to one connection, all of them in one frame joined by "\r\n".
    void SendLines(const QStringList& lines, int connection);
    // Sends each line in a frame of its own.
    void SendEach(const QStringList& lines, int connection);

    void Close(int connection) { server_.CloseConnection(connection); }
    void Drop(int connection) { server_.AbortConnection(connection); }

    // Bounded waits.
    bool WaitForFrames(int connection, int count, int timeoutMs = 5000);
    bool WaitForConnections(int count, int timeoutMs = 5000) { return server_.WaitForConnections(count, timeoutMs); }
    bool WaitForFrame(int connection, const QString& frame, int timeoutMs = 5000);

    // Whether the service answers a client's login and requests (on by default).
    void SetAnswering(bool answering) { answering_ = answering; }

    // How a signed-in user's messages are shown to the others in the channel; a nick without
    // an entry shows as itself, without user id or colour.
    struct ChatUser {
        QString DisplayName;
        QString UserId;
        QString Color;
    };
    void SetChatUser(const QString& nick, const ChatUser& user) { users_.insert(nick, user); }

private:
    void OnFrame(int connection, const QString& frame);
    // A user's message goes to every other connection in the channel, as the service relays it.
    void Relay(int connection, const QString& line);

    FakeWebSocketServer server_;
    QList<QString> nicks_; // per connection, the last NICK
    QMap<int, QSet<QString>> joined_; // per connection, the channels joined ("#login")
    QSet<int> signedIn_;              // connections that logged in with an account's token
    QMap<QString, ChatUser> users_;
    bool answering_ = true;
};

} // namespace CorvaneFakes
