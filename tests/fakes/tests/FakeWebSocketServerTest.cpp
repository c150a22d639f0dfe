/*
 * Checks the fake WebSocket server from the client side over real loopback connections. Client
 * wraps a socket with lists of received texts and errors, and its bounded waits let a test stop at
 * the point where an event should have happened. The server numbers connections from 0 in the
 * order they arrive, and the tests address frames, sends and closes by that number. Both ends work
 * asynchronously, so each check on server state follows a wait for the matching connection, frame
 * or close.
 */
#include "FakeWebSocketServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QNetworkRequest>
#include <QWebSocket>

#include <memory>

using CorvaneFakes::FakeWebSocketServer;
using CorvaneFakes::WaitUntil;

namespace {

// A client socket that keeps what it receives.
class Client {
public:
    explicit Client(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        // Both slots are attached before open(), so an early message or a failed connect is
        // recorded too.
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.append(text); });
        // In this Qt API error names both a getter and a signal; QOverload picks the signal by its
        // argument type.
        QObject::connect(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         [this](QAbstractSocket::SocketError error) { errors.append(error); });
        QNetworkRequest request(url);
        // Headers are set on the request because they must go out with the HTTP upgrade, before
        // any frame exists.
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        socket.open(request);
    }

    bool WaitConnected()
    {
        return WaitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // Returns once at least count messages have come, so a test compares the whole list afterwards
    // to catch extra ones.
    bool WaitReceived(int count)
    {
        return WaitUntil([this, count] { return received.size() >= count; }, 5000);
    }
    bool WaitDisconnected()
    {
        return WaitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }

    QWebSocket socket;
    QStringList received;
    QList<QAbstractSocket::SocketError> errors;
};

class FakeWebSocketServerTest : public ::testing::Test {
protected:
    QUrl At(const QString& pathAndQuery) const
    {
        return QUrl(server.Url().toString() + pathAndQuery);
    }

    FakeWebSocketServer server;
};

TEST_F(FakeWebSocketServerTest, RecordsTheUpgradeRequestAndFramesInOrder)
{
    Client client(At("/irc?token=a%20b"), {{"X-First", "1"}, {"Origin", "http://127.0.0.1"}});
    ASSERT_TRUE(client.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(1));

    // This is a copy taken now; a later change, such as the connection closing, needs a fresh call
    // to Connection().
    const auto connection = server.Connection(0);
    EXPECT_EQ(connection.path, "/irc");
    // The query was sent as a%20b and is expected to decode to "a b".
    EXPECT_EQ(connection.query.queryItemValue("token", QUrl::FullyDecoded), "a b");
    EXPECT_TRUE(connection.open);
    bool sawCustom = false;
    // HTTP header names ignore case, so the name is compared that way while the value must match
    // exactly.
    for (const auto& [name, value] : connection.headers)
        sawCustom = sawCustom || (name.compare("X-First", Qt::CaseInsensitive) == 0 && value == "1");
    EXPECT_TRUE(sawCustom);

    // The last frame holds a two-byte UTF-8 letter, to show that text beyond ASCII arrives
    // unchanged.
    const QList<QString> expected = {"CAP REQ :twitch.tv/tags", "PASS oauth:x",
                                     QString::fromUtf8("NICK caf\xC3\xA9")};
    for (const QString& frame : expected)
        client.socket.sendTextMessage(frame);
    ASSERT_TRUE(server.WaitForFrames(3));
    EXPECT_EQ(server.Frames(0), expected);
    EXPECT_EQ(server.Frames(), expected);
    server.ClearFrames();
    EXPECT_TRUE(server.Frames().isEmpty());
}

TEST_F(FakeWebSocketServerTest, KeepsConnectionsApartAndSendsToOneOrAll)
{
    // The clients connect one at a time, each awaited on the server, so that "/a" is surely
    // connection 0 and "/b" connection 1.
    Client first(At("/a"));
    ASSERT_TRUE(first.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(1));
    Client second(At("/b"));
    ASSERT_TRUE(second.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(2));
    EXPECT_EQ(server.Connection(1).path, "/b");

    first.socket.sendTextMessage("one");
    // The arguments are the frame count, the timeout and the connection. Waiting after each send
    // fixes the order across two sockets, which the combined list below depends on.
    ASSERT_TRUE(server.WaitForFrames(1, 5000, 0));
    second.socket.sendTextMessage("two");
    ASSERT_TRUE(server.WaitForFrames(1, 5000, 1));
    first.socket.sendTextMessage("three");
    ASSERT_TRUE(server.WaitForFrames(3));
    EXPECT_EQ(server.Frames(0), (QList<QString>{"one", "three"}));
    EXPECT_EQ(server.Frames(1), (QList<QString>{"two"}));
    EXPECT_EQ(server.Frames(), (QList<QString>{"one", "two", "three"}));

    // The second client must see both texts in sending order, while the first must see only the
    // one sent without a connection number.
    server.SendText("only second", 1);
    server.SendText("everyone");
    ASSERT_TRUE(first.WaitReceived(1));
    ASSERT_TRUE(second.WaitReceived(2));
    EXPECT_EQ(first.received, QStringList{"everyone"});
    EXPECT_EQ(second.received, (QStringList{"only second", "everyone"}));
}

TEST_F(FakeWebSocketServerTest, FrameHandlerMayAnswer)
{
    server.SetOnFrame([this](int connection, const QString& frame) {
        if (frame == "PING")
            server.SendText("PONG", connection);
    });
    Client client(At("/"));
    ASSERT_TRUE(client.WaitConnected());
    client.socket.sendTextMessage("hello");
    // "hello" goes first and gets no answer, so the single PONG shows that the handler chose by
    // content. Both frames are still expected in the record.
    client.socket.sendTextMessage("PING");
    ASSERT_TRUE(client.WaitReceived(1));
    EXPECT_EQ(client.received, QStringList{"PONG"});
    EXPECT_EQ(server.Frames(), (QList<QString>{"hello", "PING"}));
}

TEST_F(FakeWebSocketServerTest, CloseCarriesItsCodeAndAbortHasNone)
{
    Client closed(At("/closed"));
    ASSERT_TRUE(closed.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(1));
    Client aborted(At("/aborted"));
    ASSERT_TRUE(aborted.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(2));

    // A proper close sends a close frame, so the client learns the code and reason and reports no
    // socket error.
    server.CloseConnection(0, QWebSocketProtocol::CloseCodeGoingAway, "restarting");
    ASSERT_TRUE(closed.WaitDisconnected());
    EXPECT_EQ(closed.socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_EQ(closed.socket.closeReason(), "restarting");
    EXPECT_TRUE(closed.errors.isEmpty());
    EXPECT_TRUE(server.WaitForClosed(0));

    server.AbortConnection(1);
    ASSERT_TRUE(aborted.WaitDisconnected());
    // No close frame came: the client sees the socket fail, with no reason given.
    EXPECT_EQ(aborted.errors, QList{QAbstractSocket::RemoteHostClosedError});
    EXPECT_TRUE(aborted.socket.closeReason().isEmpty());
    EXPECT_TRUE(server.WaitForClosed(1));
    EXPECT_EQ(server.OpenConnectionCount(), 0);
}

TEST_F(FakeWebSocketServerTest, SeesTheClientLeave)
{
    Client client(At("/"));
    ASSERT_TRUE(client.WaitConnected());
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_EQ(server.OpenConnectionCount(), 1);
    client.socket.close();
    EXPECT_TRUE(server.WaitForClosed(0));
    // A closed connection stays in the record with open false, so the total below remains 1 and
    // connection numbers do not shift.
    EXPECT_FALSE(server.Connection(0).open);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

} // namespace
