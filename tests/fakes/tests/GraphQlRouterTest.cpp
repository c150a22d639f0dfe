/*
 * Posts GraphQL bodies to a router mounted on the fake HTTP server and compares status, reply
 * bytes and the recorded operations. Handlers are registered by operation name in the fixture's
 * constructor and echo a variable, so each reply shows which request it answers. A single object
 * gets an object back and an array gets an array in the same order. ordered_json keeps keys in
 * insertion order, which makes comparing exact bytes possible.
 */
#include "GraphQlRouter.h"
#include "TestClients.h"

#include <gtest/gtest.h>

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::GraphQlRouter;
using FakesTest::Await;
using json = nlohmann::ordered_json;

namespace {

class GraphQlRouterTest : public ::testing::Test {
protected:
    GraphQlRouterTest()
    {
        // The login is echoed back, so two calls of the same operation in one batch can be told
        // apart.
        router.On("ChannelShell", [](const json& request) {
            return json{{"data", {{"userOrError", {{"login", request["variables"]["login"]}}}}}};
        });
        router.On("getClipStatus", [](const json& request) {
            return json{{"data", {{"clip", {{"slug", request["variables"]["slug"]}}}}}};
        });
    }

    FakesTest::FinishedReply Post(const QByteArray& body)
    {
        QUrl url = server.BaseUrl();
        url.setPath("/gql");
        QNetworkRequest request(url);
        // The body is sent as text/plain although it holds JSON, so the router has to accept it
        // without a JSON content type.
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain;charset=UTF-8");
        return Await(nam.post(request, body));
    }

    FakeHttpServer server;
    // The router is built from server, so server has to be declared above it; members are
    // initialised in declaration order.
    GraphQlRouter router{server};
    QNetworkAccessManager nam;
};

TEST_F(GraphQlRouterTest, SingleOperationGetsOneObject)
{
    // The literal is split around the two UTF-8 bytes because escapes are not processed inside a
    // raw string. It also carries a persisted query hash and no query text, so the operation is
    // found by operationName alone.
    const QByteArray body =
        R"({"extensions":{"persistedQuery":{"version":1,"sha256Hash":"abc"}},"operationName":"ChannelShell","variables":{"login":"caf)"
        "\xC3\xA9"
        R"("}})";
    const auto reply = Post(body);

    ASSERT_TRUE(reply.finished);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"data\":{\"userOrError\":{\"login\":\"caf\xC3\xA9\"}}}");
    EXPECT_EQ(server.LastRequest().body, body);
    EXPECT_EQ(router.OperationNames(), QStringList{"ChannelShell"});
}

TEST_F(GraphQlRouterTest, BatchIsAnsweredInOrderWithUnknownOperationsMarked)
{
    // The third entry has no operationName, so its name getClipStatus must come from the query
    // text, past the leading line break and spaces. The second has no handler and must get an
    // error in its own place without spoiling its neighbours.
    const auto reply = Post(R"([{"operationName":"ChannelShell","variables":{"login":"a"}},)"
                            R"({"operationName":"Nope","variables":{}},)"
                            R"({"query":"\n  query getClipStatus($slug: ID!) {\n clip(slug: $slug) { id }\n}\n","variables":{"slug":"s1"}},)"
                            R"({"operationName":"ChannelShell","variables":{"login":"b"}}])");

    ASSERT_TRUE(reply.finished);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"([{"data":{"userOrError":{"login":"a"}}},)"
                          R"({"errors":[{"message":"unknown operation"}]},)"
                          R"({"data":{"clip":{"slug":"s1"}}},)"
                          R"({"data":{"userOrError":{"login":"b"}}}])");
    EXPECT_EQ(router.OperationNames(),
              (QStringList{"ChannelShell", "Nope", "getClipStatus", "ChannelShell"}));
    EXPECT_EQ(router.Operations()[1], json::parse(R"({"operationName":"Nope","variables":{}})"));
}

TEST_F(GraphQlRouterTest, BatchOfOneStaysAnArray)
{
    // An array with one entry must not be unwrapped into a bare object, even when that entry
    // fails.
    const auto reply = Post(R"([{"operationName":"Unregistered"}])");
    EXPECT_EQ(reply.body, R"([{"errors":[{"message":"unknown operation"}]}])");
}

TEST_F(GraphQlRouterTest, BodiesThatAreNoOperationAreRefused)
{
    // The inputs are broken JSON, JSON that is no object or array, and a batch whose second entry
    // is a number. The last one is refused whole although its first entry is valid.
    for (const QByteArray& body : {QByteArray("{broken"), QByteArray("42"), QByteArray(R"([{"operationName":"ChannelShell"},7])")}) {
        const auto reply = Post(body);
        ASSERT_TRUE(reply.finished) << body.constData();
        EXPECT_EQ(reply.status, 400) << body.constData();
        EXPECT_TRUE(json::parse(reply.body.toStdString()).contains("errors")) << body.constData();
    }
    // Refused bodies leave no trace, not even the valid first entry of the mixed batch.
    EXPECT_TRUE(router.Operations().isEmpty());
}

TEST_F(GraphQlRouterTest, RouteOutlivesTheRouterObject)
{
    {
        // The router is destroyed at the end of this block, before the request is sent, yet the
        // route on server must still reach the "Ping" handler.
        GraphQlRouter scoped(server, "/other");
        scoped.On("Ping", [](const json&) { return json{{"data", "pong"}}; });
    }
    QUrl url = server.BaseUrl();
    url.setPath("/other");
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const auto reply = Await(nam.post(request, QByteArray(R"({"operationName":"Ping"})")));
    EXPECT_EQ(reply.body, R"({"data":"pong"})");
}

} // namespace
