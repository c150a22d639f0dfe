/*
 * Runs a real QWebSocket client against the fake pub/sub server and compares the reply text
 * exactly, so key order and spacing count. The fixture connects the client before the test body
 * starts and collects incoming text in one list. Tests then either swap one frame for one reply or
 * let the server push on its own.
 */
#include "FakePubSubServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QWebSocket>

using CorvaneFakes::FakePubSubServer;
using CorvaneFakes::WaitUntil;

namespace {

class FakePubSubServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slot is attached before open(), so a message pushed right after the handshake still
        // lands in the list.
        QObject::connect(&client, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.append(text); });
        client.open(QUrl(service.Socket.Url().toString() + QStringLiteral("/v1")));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a
        // connected client.
        ASSERT_TRUE(WaitUntil([this] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    }

    bool Exchange(const QString& frame)
    {
        // The count is taken before sending, so replies to earlier frames cannot satisfy the wait.
        const int before = received.size();
        client.sendTextMessage(frame);
        return WaitUntil([&] { return received.size() > before; }, 5000);
    }

    FakePubSubServer service;
    QWebSocket client;
    QStringList received;
};

} // namespace

TEST_F(FakePubSubServerTest, AnswersPingListenAndUnlistenAndKeepsTheTopics)
{
    ASSERT_TRUE(Exchange(QStringLiteral(R"({"type":"PING","nonce":"n0","data":null})")));
    EXPECT_EQ(received.last(), QStringLiteral(R"({"type":"PONG"})"));

    ASSERT_TRUE(Exchange(QStringLiteral(
        R"({"type":"LISTEN","nonce":"n1","data":{"topics":["a.1","b.1"],"auth_token":"tok"}})")));
    EXPECT_EQ(received.last(), QStringLiteral(R"({"type":"RESPONSE","error":"","nonce":"n1"})"));
    ASSERT_TRUE(Exchange(QStringLiteral(R"({"type":"LISTEN","nonce":"n2","data":{"topics":["c.2"],"auth_token":null}})")));
    ASSERT_TRUE(Exchange(QStringLiteral(R"({"type":"UNLISTEN","nonce":"n3","data":{"topics":["a.1"],"auth_token":"tok"}})")));
    EXPECT_EQ(received.last(), QStringLiteral(R"({"type":"RESPONSE","error":"","nonce":"n3"})"));
    // n1 added a.1 and b.1 with "tok", n2 added c.2 with a null token, and n3 took a.1 away, which
    // leaves b.1 and c.2 in listening order. A null token is expected as nullopt, not as an empty
    // string.
    EXPECT_EQ(service.Listened(0),
              (QList<FakePubSubServer::ListenedTopic>{{QStringLiteral("b.1"), QStringLiteral("tok")},
                                                      {QStringLiteral("c.2"), std::nullopt}}));

    ASSERT_TRUE(Exchange(QStringLiteral("not json")));
    EXPECT_EQ(received.last(), QStringLiteral(R"({"type":"RESPONSE","error":"ERR_BADMESSAGE","nonce":""})"));
    ASSERT_TRUE(Exchange(QStringLiteral(R"({"type":"LISTEN","nonce":"n4","data":null})")));
    EXPECT_EQ(received.last(), QStringLiteral(R"({"type":"RESPONSE","error":"ERR_BADMESSAGE","nonce":"n4"})"));
}

TEST_F(FakePubSubServerTest, PushesMessagesAsJsonTextAndAsksToReconnect)
{
    // The payload is JSON but travels as a string inside the outer message, so its quotes are
    // expected back escaped.
    service.PushMessage(QStringLiteral("video-playback-by-id.44"), QStringLiteral(R"({"type":"viewcount","viewers":3})"));
    service.SendReconnect();
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received[0], QStringLiteral(R"({"type":"MESSAGE","data":{"topic":"video-playback-by-id.44",)"
                                          R"("message":"{\"type\":\"viewcount\",\"viewers\":3}"}})"));
    EXPECT_EQ(received[1], QStringLiteral(R"({"type":"RECONNECT"})"));

    service.Drop(0);
    EXPECT_TRUE(WaitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
}
