/*
 * Checks the fake server from the client's side of real sockets. Tests register routes, send
 * requests and compare both the reply and what the server recorded. QNetworkAccessManager covers
 * ordinary client behaviour such as connection reuse and redirects, while RawClient sends exact
 * bytes where pipelining, chunking or malformed input matters. GoogleTest builds a new fixture for
 * each test, so routes and recorded requests do not carry over.
 */
#include "FakeHttpServer.h"
#include "TestClients.h"

#include <gtest/gtest.h>


using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using FakesTest::Await;
using FakesTest::RawClient;

namespace {

class FakeHttpServerTest : public ::testing::Test {
protected:
    // The argument must already be percent-encoded, which lets a test fix the spelling on the
    // wire. StrictMode rejects a malformed address instead of repairing it.
    QUrl Url(const QByteArray& encodedPathAndQuery) const
    {
        return QUrl::fromEncoded(server.BaseUrl().toEncoded() + encodedPathAndQuery, QUrl::StrictMode);
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    FakeHttpServer server;
    QNetworkAccessManager nam;
};

TEST_F(FakeHttpServerTest, GetRecordsTargetDecodedPathQueryAndHeaderOrder)
{
    // The route is given as decoded text, while the request below sends the same path as
    // "/caf%C3%A9/users".
    server.Route("GET", QString::fromUtf8("/caf\xC3\xA9/users"),
                 [](const RecordedRequest&) { return FakeResponse::Json(R"({"ok":true})"); });

    QNetworkRequest request(Url("/caf%C3%A9/users?login=a%20b&name=%E2%82%AC&sum=1%2B1"));
    request.setRawHeader("Zulu", "last-letter");
    request.setRawHeader("alpha", "first-letter");
    request.setRawHeader("Mike-Header", "middle");
    const auto reply = Await(nam.get(request));

    ASSERT_TRUE(reply.finished);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"ok":true})");
    ASSERT_EQ(server.Requests().size(), 1);
    const RecordedRequest got = server.LastRequest();
    EXPECT_EQ(got.method, "GET");
    // The target keeps its escapes; path and query below are the decoded views of the same bytes.
    EXPECT_EQ(got.target, "/caf%C3%A9/users?login=a%20b&name=%E2%82%AC&sum=1%2B1");
    EXPECT_EQ(got.version, "HTTP/1.1");
    EXPECT_EQ(got.path, QString::fromUtf8("/caf\xC3\xA9/users"));
    EXPECT_EQ(got.query.queryItemValue("login", QUrl::FullyDecoded), "a b");
    EXPECT_EQ(got.query.queryItemValue("name", QUrl::FullyDecoded), QString::fromUtf8("\xE2\x82\xAC"));
    // "%2B" has to come back as a plus sign, not as a space.
    EXPECT_EQ(got.query.queryItemValue("sum", QUrl::FullyDecoded), "1+1");

    QList<QByteArray> custom;
    // The client adds headers of its own, so only the three set here are compared. Their names are
    // in no alphabetical order, which would expose any sorting.
    for (const QByteArray& name : got.HeaderNames()) {
        if (name == "Zulu" || name == "alpha" || name == "Mike-Header")
            custom.append(name);
    }
    EXPECT_EQ(custom, (QList<QByteArray>{"Zulu", "alpha", "Mike-Header"}));
    EXPECT_EQ(got.Header("ALPHA"), "first-letter");
    EXPECT_EQ(got.Header("mike-header"), "middle");
    EXPECT_TRUE(got.Header("X-Absent").isEmpty());
    EXPECT_FALSE(got.HasHeader("X-Absent"));
    // The port belongs to Host because it is not the default one for HTTP.
    EXPECT_EQ(got.Header("Host"), "127.0.0.1:" + QByteArray::number(server.Port()));
}

TEST_F(FakeHttpServerTest, PostBodyIsRecordedByteForByte)
{
    server.Route("POST", "/upload", [](const RecordedRequest& r) {
        return FakeResponse::Text(QByteArray::number(r.body.size()), 201);
    });
    // The explicit size keeps the NUL bytes, where a plain C string would end after "a". With the
    // 14 UTF-8 bytes added next the body has 20, so the reply reads "20".
    QByteArray body("a\0b\0\xff\xfe", 6);
    body += QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80").toUtf8();

    QNetworkRequest request(Url("/upload"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    const auto reply = Await(nam.post(request, body));

    ASSERT_TRUE(reply.finished);
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, QByteArray::number(body.size()));
    const RecordedRequest got = server.LastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.Header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(got.Header("Content-Type"), "application/octet-stream");
}

TEST_F(FakeHttpServerTest, SequentialRequestsShareOneKeptAliveConnection)
{
    server.Route("GET", "/a", [](const RecordedRequest&) { return FakeResponse::Text("A"); });
    server.Route("GET", "/b", [](const RecordedRequest&) { return FakeResponse::Text("B"); });

    // Awaiting the first reply before sending the second leaves the connection idle for reuse;
    // requests sent side by side could open another one.
    const auto first = Await(nam.get(QNetworkRequest(Url("/a"))));
    const auto second = Await(nam.get(QNetworkRequest(Url("/b"))));

    EXPECT_EQ(first.body, "A");
    EXPECT_EQ(second.body, "B");
    ASSERT_EQ(server.Requests().size(), 2);
    EXPECT_EQ(server.Requests()[0].path, "/a");
    EXPECT_EQ(server.Requests()[1].path, "/b");
    EXPECT_EQ(server.Requests()[0].connection, server.Requests()[1].connection);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(FakeHttpServerTest, RoutesPickExactThenLongestPrefixThenFallback)
{
    // The text is captured by value because the handler runs long after this call has returned.
    const auto answer = [](const QByteArray& text) {
        return [text](const RecordedRequest&) { return FakeResponse::Text(text); };
    };
    server.Route("GET", "/v5/users", answer("exact"));
    server.RoutePrefix("GET", "/v5/", answer("short prefix"));
    server.RoutePrefix("GET", "/v5/videos/", answer("long prefix"));
    // Also matches "PUT /any/thing", so the exact route below must win over it.
    server.RoutePrefix("*", "/any/", answer("any method"));
    server.Route("PUT", "/any/thing", answer("named method"));
    server.Route("GET", "/replaced", answer("old"));
    // Registering the same method and path again replaces the earlier handler.
    server.Route("GET", "/replaced", answer("new"));

    struct Case {
        QByteArray method;
        QByteArray path;
        int status;
        QByteArray body;
    };
    // "/v5/videos/7/comments" fits both prefixes and must get the longer one. "POST /v5/users" is
    // a known path under another method, and still counts as having no route.
    const QList<Case> cases = {
        {"GET", "/v5/users", 200, "exact"},
        {"GET", "/v5/users/12", 200, "short prefix"},
        {"GET", "/v5/videos/7/comments", 200, "long prefix"},
        {"DELETE", "/any/x", 200, "any method"},
        {"PUT", "/any/thing", 200, "named method"},
        {"GET", "/replaced", 200, "new"},
        {"POST", "/v5/users", 404, "no route for POST /v5/users"},
        {"GET", "/v6/users", 404, "no route for GET /v6/users"},
    };
    for (const Case& c : cases) {
        const auto reply = Await(nam.sendCustomRequest(QNetworkRequest(Url(c.path)), c.method));
        // The cases share these lines, so the message names the one that failed.
        ASSERT_TRUE(reply.finished) << c.method.constData() << ' ' << c.path.constData();
        EXPECT_EQ(reply.status, c.status) << c.method.constData() << ' ' << c.path.constData();
        EXPECT_EQ(reply.body, c.body) << c.method.constData() << ' ' << c.path.constData();
    }

    // From here on the fallback replaces the built-in 404 answer for unmatched requests.
    server.SetFallback([](const RecordedRequest&) { return FakeResponse::Json("{}", 410); });
    EXPECT_EQ(Await(nam.get(QNetworkRequest(Url("/nowhere")))).status, 410);
}

TEST_F(FakeHttpServerTest, QnamFollowsRedirects)
{
    // The location is relative, so the client has to resolve it against the server's address; the
    // final reply's url shows the result.
    server.Route("GET", "/old", [](const RecordedRequest&) { return FakeResponse::Redirect("/new?x=1"); });
    server.Route("GET", "/new", [](const RecordedRequest&) { return FakeResponse::Text("moved here"); });

    const auto reply = Await(nam.get(QNetworkRequest(Url("/old"))));

    ASSERT_TRUE(reply.finished);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "moved here");
    EXPECT_EQ(reply.url, Url("/new?x=1"));
    // Under load the client may send a request again on a fresh connection, so only the order
    // of what was asked is checked, not the count.
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.first().target, "/old");
    EXPECT_EQ(requests.last().target, "/new?x=1");
}

TEST_F(FakeHttpServerTest, DelayedAnswerComesOnlyAfterItsDelay)
{
    server.Route("GET", "/slow", [](const RecordedRequest&) { return FakeResponse::Text("late").Delayed(400); });
    // Kept in a smart pointer because the reply is inspected before Await; release() later gives
    // it up to Await.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(Url("/slow"))));

    // Waiting for the request first makes the 100 ms window start once it has arrived, well inside
    // the 400 ms delay.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(CorvaneFakes::WaitUntil([&] { return reply->isFinished(); }, 100));
    const auto done = Await(reply.release());
    ASSERT_TRUE(done.finished);
    EXPECT_EQ(done.body, "late");
}

TEST_F(FakeHttpServerTest, HeldAnswerWaitsForReleaseWhileOthersPass)
{
    server.Route("GET", "/held", [](const RecordedRequest&) { return FakeResponse::Text("stale").Held(); });
    server.Route("GET", "/quick", [](const RecordedRequest&) { return FakeResponse::Text("fresh"); });

    std::unique_ptr<QNetworkReply> held(nam.get(QNetworkRequest(Url("/held"))));
    ASSERT_TRUE(server.WaitForRequests(1));
    // A connection answers in request order, so the held answer blocks its own. This request gets
    // through only because the client opens a second connection.
    const auto quick = Await(nam.get(QNetworkRequest(Url("/quick"))));

    EXPECT_EQ(quick.body, "fresh");
    // Shows that the quick answer overtook the held one, and did not merely follow its release.
    EXPECT_FALSE(held->isFinished());
    EXPECT_EQ(server.HeldCount(), 1);
    server.ReleaseHeld();
    const auto late = Await(held.release());
    ASSERT_TRUE(late.finished);
    EXPECT_EQ(late.body, "stale");
    EXPECT_EQ(server.HeldCount(), 0);
}

TEST_F(FakeHttpServerTest, SilentOrDroppedConnectionsFailTheReply)
{
    server.Route("GET", "/silent", [](const RecordedRequest&) { return FakeResponse::NoAnswer(); });
    server.Route("GET", "/drop", [](const RecordedRequest&) { return FakeResponse::Disconnect(); });

    std::unique_ptr<QNetworkReply> silent(nam.get(QNetworkRequest(Url("/silent"))));
    ASSERT_TRUE(server.WaitForRequests(1));
    // No answer is not a disconnect: the reply stays pending and the connection stays open.
    EXPECT_FALSE(CorvaneFakes::WaitUntil([&] { return silent->isFinished(); }, 100));
    EXPECT_EQ(server.OpenConnectionCount(), 1);
    // The client resends a request whose connection closed unanswered; drop those too.
    server.Route("GET", "/silent", [](const RecordedRequest&) { return FakeResponse::Disconnect(); });
    server.CloseAllConnections();
    EXPECT_EQ(server.OpenConnectionCount(), 0);
    const auto closed = Await(silent.release());
    ASSERT_TRUE(closed.finished);
    EXPECT_EQ(closed.error, QNetworkReply::RemoteHostClosedError);

    // Forgets the "/silent" requests, so the count at the end covers "/drop" alone.
    server.ClearRequests();
    const auto dropped = Await(nam.get(QNetworkRequest(Url("/drop"))));
    ASSERT_TRUE(dropped.finished);
    EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
    // No status line was received, so there is no HTTP status to report.
    EXPECT_EQ(dropped.status, 0);
    // A lower bound, since the client may send a dropped request again.
    EXPECT_GE(server.Requests().size(), 1);
}

TEST_F(FakeHttpServerTest, ThrowingHandlerAnswers500WithItsMessage)
{
    // The return type has to be spelled out: a body that only throws would be deduced as void,
    // which does not fit a handler returning FakeResponse.
    server.Route("GET", "/boom", [](const RecordedRequest&) -> FakeResponse {
        throw std::runtime_error("bad fixture");
    });
    const auto reply = Await(nam.get(QNetworkRequest(Url("/boom"))));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "handler failed: bad fixture");
}

TEST_F(FakeHttpServerTest, RawWireRequestsAreKeptAsSentAndAnsweredInOrder)
{
    // The first answer is delayed while the second is ready at once, so the expected order holds
    // only if the second waits its turn.
    server.Route("POST", "/first", [](const RecordedRequest&) { return FakeResponse::Text("1").Delayed(50); });
    server.Route("HEAD", "/second", [](const RecordedRequest&) { return FakeResponse::Text("22"); });
    RawClient client(server.Port());
    ASSERT_TRUE(client.IsConnected());

    // Two pipelined requests in one write: a chunked body, then a HEAD with odd header spelling.
    client.Send(QByteArrayLiteral(
        "POST /first HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3;ext=1\r\nabc\r\n2\r\n\0\xff\r\n0\r\nTrailer: t\r\n\r\n"
        "HEAD /second?q=%7e HTTP/1.1\r\nhost: x\r\nx-dup: one\r\nX-DUP: two\r\n"
        "Spaced:   padded value \t\r\nEmpty:\r\nColon: a:b\r\n\r\n"));
    // The answer to HEAD announces the length 2 of "22" but carries no body, so the stream ends
    // with the blank line.
    const QByteArray expected = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1\r\n\r\n1"
                                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\n";
    EXPECT_EQ(client.Receive(expected.size()), expected);

    ASSERT_EQ(server.Requests().size(), 2);
    const RecordedRequest first = server.Requests()[0];
    // The chunks of 3 and 2 bytes joined, without sizes or the extension. The size 5 is given
    // because of the NUL byte.
    EXPECT_EQ(first.body, QByteArray("abc\0\xff", 5));
    // Trailers are read past and do not become headers.
    EXPECT_FALSE(first.HasHeader("Trailer"));
    const RecordedRequest second = server.Requests()[1];
    EXPECT_EQ(second.method, "HEAD");
    EXPECT_EQ(second.target, "/second?q=%7e");
    // Names keep their spelling and duplicates stay separate. Blanks around a value are trimmed,
    // and only the first colon splits, so "a:b" stays whole.
    const QList<QPair<QByteArray, QByteArray>> headers = {
        {"host", "x"}, {"x-dup", "one"}, {"X-DUP", "two"},
        {"Spaced", "padded value"}, {"Empty", ""}, {"Colon", "a:b"}};
    EXPECT_EQ(second.headers, headers);
    // Matches both spellings, and the first one received wins.
    EXPECT_EQ(second.Header("X-Dup"), "one");
    EXPECT_EQ(first.connection, second.connection);
}

TEST_F(FakeHttpServerTest, ExpectContinueGetsInterimAnswerInItsTurnBeforeTheBody)
{
    // The delay keeps this answer pending while the PUT head is parsed, so an interim answer sent
    // too early would arrive ahead of it.
    server.Route("GET", "/before", [](const RecordedRequest&) { return FakeResponse::Text("b").Delayed(30); });
    server.Route("PUT", "/put", [](const RecordedRequest& r) { return FakeResponse::Text(r.body); });
    RawClient client(server.Port());
    ASSERT_TRUE(client.IsConnected());

    // Only the head of the PUT is sent. Its 4 body bytes are held back, which is what makes the
    // parser ask for the interim answer.
    client.Send("GET /before HTTP/1.1\r\nHost: x\r\n\r\n"
                "PUT /put HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    const QByteArray interim = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1\r\n\r\nb"
                               "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(client.Receive(interim.size()), interim);
    // The PUT is not recorded until its body is complete, so only the GET counts.
    EXPECT_EQ(server.Requests().size(), 1);

    // These 4 bytes fill the announced length and complete the request.
    client.Send("data");
    const QByteArray final = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\ndata";
    EXPECT_EQ(client.Receive(final.size()), final);
}

TEST_F(FakeHttpServerTest, ConnectionCloseRequestClosesAfterTheAnswer)
{
    server.Route("GET", "/", [](const RecordedRequest&) { return FakeResponse::Text("bye"); });
    RawClient client(server.Port());
    ASSERT_TRUE(client.IsConnected());

    client.Send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The server repeats "Connection: close" in its answer, and the full body must arrive before
    // the connection ends.
    const QByteArray expected =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: 3\r\n\r\nbye";
    EXPECT_EQ(client.Receive(expected.size()), expected);
    EXPECT_TRUE(client.WaitClosed());
}

TEST_F(FakeHttpServerTest, MalformedRequestIsRefusedAndClosed)
{
    RawClient client(server.Port());
    ASSERT_TRUE(client.IsConnected());

    // "0x10" is refused because a length may hold decimal digits only. It is not read as 16 or cut
    // to 0.
    client.Send("GET /x HTTP/1.1\r\nHost: x\r\nContent-Length: 0x10\r\n\r\n");
    // The body is the parser's failure text, whose 22 characters give the Content-Length.
    const QByteArray expected = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                                "Content-Length: 22\r\n\r\ninvalid Content-Length";
    EXPECT_EQ(client.Receive(expected.size()), expected);
    EXPECT_TRUE(client.WaitClosed());
    // A refused request does not reach the server's list.
    EXPECT_TRUE(server.Requests().isEmpty());
}

} // namespace
