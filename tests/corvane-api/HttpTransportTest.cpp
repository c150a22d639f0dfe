/*
 * Checks what the HTTP calls put on the wire and what they make of the replies, using fake servers
 * in the same process. Most tests walk TransportTable::All(), whose entries bring the call itself,
 * its expected headers and flags for content and status handling, so one test body covers all the
 * transports. In HttpTransportTest a single catch-all route returns the member answer; a test sets
 * it first and then runs the call. The redirect tests use two servers to tell a hop within an
 * origin from one that leaves it.
 */
#include "TransportTable.h"

#include "FakeHttpServer.h"
#include "HeaderValueError.h"
#include "HttpHelper.h"
#include "HttpTransport.h"
#include "NetworkError.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "napis/Exceptions/TwitchException.h"
#include "napis/NewHttpHelper.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using CorvaneApi::HeaderValueError;
using CorvaneApi::HttpContent;
using CorvaneApi::NetworkError;
using CorvaneApi::napis::Exceptions::TwitchException;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using TransportTable::Arguments;
using TransportTable::Headers;
using TransportTable::Transport;
namespace Http = CorvaneApi::HttpHelper;

// Both the content to send and the body check use these bytes, so the comparison shows that the
// body arrives unchanged.
const QByteArray TextBody = R"({"query":"x"})";

HttpContent textContent()
{
    return HttpContent::Text(QString::fromUtf8(TextBody), QStringLiteral("text/plain"));
}

// Transports that send no content get no value at all, which differs from content with an empty
// text.
std::optional<HttpContent> contentFor(const Transport& t)
{
    if (!t.sendsContent)
        return std::nullopt;
    return textContent();
}

// Header names do not depend on case in HTTP, so the spelling on the wire does not matter here.
bool isOurs(const QByteArray& name)
{
    for (const char* ours : {"User-Agent", "Accept-Language", "Authorization", "Client-ID", "X-Device-Id", "Content-Type"}) {
        if (name.compare(ours, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The network layer fills in a user agent and a language of its own where a request has none;
// those values are never ours.
bool isNetworkLayerDefault(const QByteArray& name, const QByteArray& value)
{
    return (name.compare("User-Agent", Qt::CaseInsensitive) == 0 && value == "Mozilla/5.0")
           || (name.compare("Accept-Language", Qt::CaseInsensitive) == 0 && value.endsWith(",*"));
}

// Keeps the order in which the headers arrived, so comparing the result with an expected list
// checks order as well as values. Headers outside the list of isOurs, such as Host, are dropped
// because the network layer adds them itself.
Headers ourHeaders(const RecordedRequest& request)
{
    Headers result;
    for (const auto& [name, value] : request.headers) {
        if (isOurs(name) && !isNetworkLayerDefault(name, value))
            result.push_back({name, value});
    }
    return result;
}

std::string describe(const Headers& headers)
{
    std::string text;
    for (const auto& [name, value] : headers)
        text += name.toStdString() + ": " + value.toStdString() + "\n";
    return text;
}

class HttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler holds this and copies answer at the time of each request, so a test can
        // change the reply after SetUp has run.
        server.RoutePrefix("*", "/", [this](const RecordedRequest&) { return answer; });
    }

    // The default path carries a query, so a call that uses it also puts the query string to the
    // test.
    QString url(const QString& path = QStringLiteral("/api/path?first=1&second=two")) const
    {
        return server.BaseUrl().toString() + path;
    }

    FakeHttpServer server;
    FakeResponse answer = FakeResponse::Json("{}");
};

// ---- Headers and bodies --------------------------------------------------------------------

TEST_F(HttpTransportTest, EachTransportSendsItsHeadersInOrderWithItsBody)
{
    // Empty values are variants of their own because the table decides, for each transport, which
    // headers are expected when a token or a client id is empty.
    const QList<std::pair<const char*, Arguments>> variants{
        {"token and client id", {"tok-123", "cid-456"}},
        {"empty token", {"", "cid-456"}},
        {"empty client id", {"tok-123", ""}},
    };
    for (const Transport& t : TransportTable::All()) {
        for (const auto& [variant, args] : variants) {
            SCOPED_TRACE(std::string(t.name) + ", " + variant);
            // Starting each call with an empty record lets the size check below catch a transport
            // that sends nothing or sends twice.
            server.ClearRequests();
            CorvaneTest::Run(t.call(url(), args, contentFor(t)));
            ASSERT_EQ(server.Requests().size(), 1);
            const RecordedRequest request = server.LastRequest();
            EXPECT_EQ(request.method, t.method);
            EXPECT_EQ(request.target, "/api/path?first=1&second=two");
            const Headers expected = t.expected(args);
            EXPECT_EQ(ourHeaders(request), expected) << "sent:\n"
                                                     << describe(ourHeaders(request)) << "expected:\n"
                                                     << describe(expected);
            EXPECT_EQ(request.body, t.sendsContent ? TextBody : QByteArray());
        }
    }
}

TEST_F(HttpTransportTest, FormContentKeepsItsTypeEverywhere)
{
    // The values hold the characters that form encoding must change: plus becomes %2B, slash %2F,
    // equals %3D and ampersand %26, while the blank becomes a plus. A plus left as it is would be
    // read back as a blank.
    const HttpContent form = HttpContent::Form({{"data", "eyJh+/="}, {"note", "a b&c"}});
    for (const Transport& t : TransportTable::All()) {
        if (!t.sendsContent)
            continue;
        SCOPED_TRACE(t.name);
        CorvaneTest::Run(t.call(url(), {"tok", "cid"}, form));
        EXPECT_EQ(server.LastRequest().Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(server.LastRequest().body, "data=eyJh%2B%2F%3D&note=a+b%26c");
    }
}

TEST_F(HttpTransportTest, DeleteWithoutContentSendsNoBody)
{
    CorvaneTest::Run(Http::DeleteAsync(url(), "tok", "cid", std::nullopt));
    const RecordedRequest request = server.LastRequest();
    EXPECT_EQ(request.method, "DELETE");
    // A content type describes a body, so without one the header has to be absent, not merely
    // empty.
    EXPECT_FALSE(request.HasHeader("Content-Type"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.Header("Authorization"), "OAuth tok");
}

TEST_F(HttpTransportTest, NoCookieIsCarriedToTheNextCall)
{
    // The cookie's path covers every address on this server, so a cookie store shared between
    // calls would send it with the second request.
    answer = FakeResponse::Json("{}").WithHeader("Set-Cookie", "session=abc; Path=/");
    CorvaneTest::Run(Http::GetStringAsync(url(), "tok", "cid"));
    CorvaneTest::Run(Http::GetStringAsync(url(), "tok", "cid"));
    ASSERT_EQ(server.Requests().size(), 2);
    EXPECT_FALSE(server.Requests()[1].HasHeader("Cookie"));
}

// ---- Status test ---------------------------------------------------------------------------

struct StatusCase {
    const char* name;
    FakeResponse reply;
    // False for a failing reply means that the exception carries a null Error, not an empty one.
    bool errorPayload; // the failing transports read a TwitchError from it
    QString error;
    // Zero is also what a payload without "error_code" must give, as in the 401 case.
    qint64 errorCode = 0;
};

TEST_F(HttpTransportTest, StatusTableOfEveryTransport)
{
    const QByteArray fullError = R"({"error_code":3011,"error_description":"captcha required","error":"Bad Request",)"
                                 R"("captcha_proof":"cp","sms_proof":"sp","obscured_email":"a***@b.c"})";
    // The 201 case has an "error" member in a successful reply, which must not turn it into a
    // failure. The last failing cases have bodies that are empty, no JSON, or JSON but no object,
    // and must still throw, only without a payload.
    const QList<StatusCase> cases{
        {"200 with a body", FakeResponse::Text("plain body"), false, {}},
        {"201 with JSON", FakeResponse::Json(R"({"error":"not one"})", 201), false, {}},
        {"404 with text", FakeResponse::Text("not here", 404), false, {}},
        {"401 with an error member", FakeResponse::Json(R"({"error":"Unauthorized","status":401,"message":"x"})", 401),
         true, "Unauthorized", 0},
        {"400 with every member", FakeResponse::Json(fullError, 400), true, "Bad Request", 3011},
        {"500 with an empty body", FakeResponse::Text("", 500), false, {}},
        {"503 with HTML", FakeResponse::Text("<html>down</html>", 503, "text/html"), false, {}},
        {"422 with a JSON array", FakeResponse::Json("[1,2]", 422), false, {}},
        {"403 with JSON null", FakeResponse::Json("null", 403), false, {}},
    };
    for (const StatusCase& c : cases) {
        answer = c.reply;
        const bool failing = c.reply.status < 200 || c.reply.status > 299;
        for (const Transport& t : TransportTable::All()) {
            SCOPED_TRACE(std::string(c.name) + ", " + t.name);
            // The task is created once and awaited in just one of the two branches, so each
            // transport sends one request for each case.
            auto task = t.call(url(), {"tok", "cid"}, contentFor(t));
            // A transport that does not throw on a status hands back the body even of a 500. One
            // that does throw gets this far only for 200 to 299.
            if (!failing || !t.throwsOnStatus) {
                EXPECT_EQ(CorvaneTest::Run(std::move(task)).toUtf8(), c.reply.body);
                continue;
            }
            try {
                CorvaneTest::Run(std::move(task));
                // Records the failure without leaving the test, so the remaining transports and
                // cases still run.
                ADD_FAILURE() << "no TwitchException";
            } catch (const TwitchException& e) {
                EXPECT_EQ(e.Status, c.reply.status);
                // ASSERT ends the test on a mismatch.
                ASSERT_EQ(e.Error != nullptr, c.errorPayload);
                if (e.Error) {
                    EXPECT_EQ(e.Error->Error, c.error);
                    EXPECT_EQ(e.Error->ErrorCode, c.errorCode);
                }
            }
        }
    }
}

TEST_F(HttpTransportTest, ErrorPayloadReadsEveryMember)
{
    // Each member has a value of its own, so two members read into each other's place would show.
    answer = FakeResponse::Json(R"({"error_code":3022,"error_description":"d","error":"e","captcha_proof":"c",)"
                                R"("sms_proof":"s","obscured_email":"o***@x.y"})",
                                400);
    try {
        CorvaneTest::Run(CorvaneApi::napis::NewHttpHelper::PostAsync(url(), "tok", "cid", textContent()));
        FAIL() << "no TwitchException";
    } catch (const TwitchException& e) {
        ASSERT_TRUE(e.Error);
        EXPECT_EQ(e.Error->ErrorCode, 3022);
        EXPECT_EQ(e.Error->ErrorDescription, "d");
        EXPECT_EQ(e.Error->Error, "e");
        EXPECT_EQ(e.Error->CaptchaProof, "c");
        EXPECT_EQ(e.Error->SmsProof, "s");
        EXPECT_EQ(e.Error->ObscuredEmail, "o***@x.y");
        // The token passed in is "tok", and the message must not contain it. The search also hits
        // longer words, so a message with the word "token" would fail as well.
        EXPECT_EQ(std::string(e.what()).find("tok"), std::string::npos);
    }
}

TEST_F(HttpTransportTest, BodyTextFollowsTheReplyCharset)
{
    // The same word arrives once as UTF-8 without a charset named here and once as Latin-1 with
    // one, where the last letter is the single byte E9. The third body starts with a UTF-8 byte
    // order mark, which must not reach the caller.
    const QList<std::pair<FakeResponse, QString>> cases{
        {FakeResponse::Text("caf\xc3\xa9"), QStringLiteral("caf\u00e9")},
        {FakeResponse::Text("caf\xe9", 200, "text/plain; charset=ISO-8859-1"), QStringLiteral("caf\u00e9")},
        {FakeResponse::Text("\xef\xbb\xbf{}", 200, "application/json"), QStringLiteral("{}")},
    };
    for (const auto& [reply, text] : cases) {
        answer = reply;
        EXPECT_EQ(CorvaneTest::Run(Http::GetStringAsync(url())), text);
    }
}

// ---- Refused before sending ----------------------------------------------------------------

TEST_F(HttpTransportTest, HeaderValueWithAControlCharacterIsRefusedBeforeSending)
{
    // The list has line breaks, which would start a header of their own, and further control
    // characters: null, tab, delete and two from the range 0x80 to 0x9F.
    const QList<QString> values{
        QStringLiteral("secret\r\nX-Injected: 1"), QStringLiteral("secret\nX-Injected: 1"), QStringLiteral("secret\r"),
        QStringLiteral("sec") + QChar(0) + QStringLiteral("ret"), QStringLiteral("sec\x7fret"),
        QStringLiteral("sec\tret"), QStringLiteral("sec\x01ret"), QStringLiteral("sec") + QChar(0x85) + QStringLiteral("ret"),
        QStringLiteral("sec") + QChar(0x9f) + QStringLiteral("ret"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        for (const Transport& t : TransportTable::All()) {
            SCOPED_TRACE(t.name);
            // Calls with these name endings are given only an address, or an address and content,
            // so there is no token or client id to refuse.
            if (QByteArray(t.name).endsWith("(url)") || QByteArray(t.name).endsWith("(url, content)"))
                continue;
            // Token and client id both carry the value, so it is refused whichever of them a
            // transport sends.
            EXPECT_THROW(CorvaneTest::Run(t.call(url(), {value, value}, contentFor(t))), HeaderValueError);
        }
        // The content type is sent as a header too, so it falls under the same rule although it
        // comes with the content.
        EXPECT_THROW(CorvaneTest::Run(CorvaneApi::napis::NewHttpHelper::PostAsync(
                         url(), "tok", "cid", HttpContent::Text("{}", QStringLiteral("text/plain\r\nX-Injected: 1")))),
                     HeaderValueError);
        try {
            CorvaneTest::Run(Http::GetStringAsync(url(), value, "cid"));
        } catch (const HeaderValueError& e) {
            // The message must not give the value away. Several values break up the word, as in
            // "sec", tab, "ret"; a message that merely left out the control character would show
            // "secret" and fail here.
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
            EXPECT_EQ(e.HeaderName, "Authorization");
        }
    }
    // Checked once after all the values and transports: an exception alone would not show that the
    // request had been held back.
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(HttpTransportTest, AddressThatIsNotAnAbsoluteWebUrlIsRefused)
{
    // In turn: no address, two without scheme and host, two with schemes other than HTTP, and one
    // with a scheme but no host.
    for (const QString& address : {QString(), QStringLiteral("relative/path"), QStringLiteral("/v5/users"),
                                   QStringLiteral("ftp://127.0.0.1/file"), QStringLiteral("file:///etc/hostname"),
                                   QStringLiteral("http://")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_THROW(CorvaneTest::Run(Http::GetStringAsync(address)), std::invalid_argument);
    }
}

// ---- Redirects -----------------------------------------------------------------------------

class HttpRedirectTest : public ::testing::Test {
protected:
    // Gives a full address, so that a redirect built from it can lead to the other server; a bare
    // path would stay on the same one.
    static QByteArray at(const FakeHttpServer& s, const char* path) { return s.BaseUrl().toEncoded() + path; }

    // Both servers listen at the same time, so their addresses differ and a redirect from one to
    // the other leaves the origin.
    FakeHttpServer first;
    FakeHttpServer other;
};

TEST_F(HttpRedirectTest, AuthorizationStaysOnTheSameOrigin)
{
    // The location is only a path with a query. It has to be resolved against the address of the
    // first request, and its query must be kept.
    first.Route("GET", "/start", [](const RecordedRequest&) { return FakeResponse::Redirect("/landing?x=1"); });
    first.Route("GET", "/landing", [](const RecordedRequest&) { return FakeResponse::Json(R"({"ok":1})"); });
    EXPECT_EQ(CorvaneTest::Run(Http::GetStringAsync(first.BaseUrl().toString() + "/start", "tok", "cid")),
              R"({"ok":1})");
    ASSERT_EQ(first.Requests().size(), 2);
    EXPECT_EQ(first.Requests()[1].target, "/landing?x=1");
    EXPECT_EQ(first.Requests()[1].Header("Authorization"), "OAuth tok");
}

TEST_F(HttpRedirectTest, AuthorizationIsDroppedForGoodOnceTheRedirectLeavesTheOrigin)
{
    // The chain runs from first to other and back to first, so the last request is on the original
    // origin again but was reached by way of a foreign one.
    first.Route("GET", "/start", [this](const RecordedRequest&) { return FakeResponse::Redirect(at(other, "/hop")); });
    other.Route("GET", "/hop", [this](const RecordedRequest&) { return FakeResponse::Redirect(at(first, "/back")); });
    first.Route("GET", "/back", [](const RecordedRequest&) { return FakeResponse::Json(R"({"back":true})"); });

    const QString url = first.BaseUrl().toString() + "/start";
    EXPECT_EQ(CorvaneTest::Run(Http::GetStringAsync(url, "tok", "cid")), R"({"back":true})");
    EXPECT_EQ(CorvaneTest::Run(CorvaneApi::napis::NewHttpHelper::GetStringAsync(url, "tok", "cid")),
              R"({"back":true})");

    ASSERT_EQ(first.Requests().size(), 4);
    ASSERT_EQ(other.Requests().size(), 2);
    // Each call leaves two requests at first and one at other. For call 1 the entries of first are
    // 2, the start, and 3, the return.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(first.Requests()[2 * call].HasHeader("Authorization"));
        EXPECT_FALSE(other.Requests()[call].HasHeader("Authorization"));
        EXPECT_EQ(other.Requests()[call].Header("Client-ID"), "cid");
        // The token is not added again on the way back, because the address of this request was
        // chosen by the other server.
        EXPECT_FALSE(first.Requests()[2 * call + 1].HasHeader("Authorization"));
    }
    // Only entry 0 is checked, the hop made by the HttpHelper call; entry 1 belongs to the call of
    // NewHttpHelper.
    EXPECT_EQ(other.Requests()[0].Header("X-Device-Id"), Http::GetDeviceId().toUtf8());
}

TEST_F(HttpRedirectTest, MethodAndBodyAfterEachRedirectStatus)
{
    struct Case {
        int status;
        QByteArray method;
        bool keepsBody;
    };
    // A POST redirected with 301, 302 or 303 goes on as a GET without its body. 307 and 308
    // require the method and the body to be repeated.
    for (const Case& c : {Case{301, "GET", false}, Case{302, "GET", false}, Case{303, "GET", false},
                          Case{307, "POST", true}, Case{308, "POST", true}}) {
        SCOPED_TRACE(c.status);
        first.ClearRequests();
        first.Route("POST", "/post", [c](const RecordedRequest&) { return FakeResponse::Redirect("/next", c.status); });
        // The target takes any method, so a wrong one shows up in the method check and not as a
        // missing route.
        first.Route("*", "/next", [](const RecordedRequest&) { return FakeResponse::Json(R"({"done":1})"); });
        EXPECT_EQ(CorvaneTest::Run(Http::PostAsync(first.BaseUrl().toString() + "/post", "tok", "cid",
                                                   HttpContent::Text("{}"))),
                  R"({"done":1})");
        ASSERT_EQ(first.Requests().size(), 2);
        const RecordedRequest next = first.Requests()[1];
        EXPECT_EQ(next.method, c.method);
        EXPECT_EQ(next.body, c.keepsBody ? QByteArray("{}") : QByteArray());
        // The content type has to go together with the body it describes.
        EXPECT_EQ(next.HasHeader("Content-Type"), c.keepsBody);
    }
}

TEST_F(HttpRedirectTest, RedirectWithoutLocationIsTheReply)
{
    // With no Location there is nowhere to go, so the 302 counts as the final reply. The call with
    // only an address returns its body; the one with token and client id treats it as a failed
    // status and throws.
    first.Route("GET", "/start", [](const RecordedRequest&) { return FakeResponse::Text("moved", 302); });
    EXPECT_EQ(CorvaneTest::Run(Http::GetStringAsync(first.BaseUrl().toString() + "/start")), "moved");
    EXPECT_THROW(CorvaneTest::Run(Http::GetStringAsync(first.BaseUrl().toString() + "/start", "tok", "cid")),
                 TwitchException);
}

// ---- Network failures ----------------------------------------------------------------------

TEST(HttpNetworkFailureTest, RefusedConnectionIsANetworkErrorWithoutTheQuery)
{
    // The probe takes a free port picked by the system and gives it up again, which yields a port
    // number where nothing is listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // The secret is in the query as well as in the token argument, so the message check below
    // covers both ways it could get into the text.
    const QString url = QStringLiteral("http://127.0.0.1:%1/token?oauth=secret-token").arg(port);

    for (const Transport& t : TransportTable::All()) {
        SCOPED_TRACE(t.name);
        try {
            CorvaneTest::Run(t.call(url, {"secret-token", "cid"}, contentFor(t)));
            ADD_FAILURE() << "no NetworkError";
        } catch (const NetworkError& e) {
            EXPECT_EQ(e.Code, QNetworkReply::ConnectionRefusedError);
            EXPECT_EQ(std::string(e.what()).find("secret-token"), std::string::npos) << e.what();
        }
    }
}

TEST_F(HttpTransportTest, ConnectionDroppedBeforeTheReplyIsANetworkError)
{
    answer = FakeResponse::Disconnect();
    // A dropped connection brings no status, so both kinds of call must throw NetworkError, also
    // the one that returns the body of a failed reply.
    EXPECT_THROW(CorvaneTest::Run(Http::GetStringAsync(url())), NetworkError);
    EXPECT_THROW(CorvaneTest::Run(Http::GetStringAsync(url(), "tok", "cid")), NetworkError);
}

} // namespace

// The culture is read from the environment when the program starts, so this runs in a ctest
// entry of its own with LC_ALL=de_AT.UTF-8 (tests/corvane-api/CMakeLists.txt).
TEST(HttpCultureTest, NamedCultureIsSentAsItsLanguageTag)
{
    // With any other locale the expected tag would be wrong, so the test is skipped, not failed.
    if (qgetenv("LC_ALL") != "de_AT.UTF-8")
        GTEST_SKIP() << "needs LC_ALL=de_AT.UTF-8";
    FakeHttpServer server;
    server.RoutePrefix("*", "/", [](const RecordedRequest&) { return FakeResponse::Json("{}"); });
    CorvaneTest::Run(Http::PostAsync(server.BaseUrl().toString() + "/gql", "", "", textContent()));
    const Headers sent = ourHeaders(server.LastRequest());
    // Entry 1 is read next, so the test has to stop here when there are fewer than two headers.
    ASSERT_GE(sent.size(), 2);
    // The tag drops the encoding and has a hyphen where the locale name has an underscore.
    EXPECT_EQ(sent[1], (std::pair<QByteArray, QByteArray>("Accept-Language", "de-AT")));
    // Looks at all the headers as received, since entry 1 alone would not show that the same
    // header was sent twice.
    EXPECT_EQ(server.LastRequest().headers.count({"Accept-Language", "de-AT"}), 1);
}

TEST_F(HttpTransportTest, AReplyLargerThanAnyOfTheServiceFails)
{
    // One byte over the limit has to fail even though the status is 200. The second reply, of one
    // mebibyte, must arrive whole, so the limit cannot be met by refusing large replies
    // altogether.
    answer = FakeResponse::Text(QByteArray(CorvaneApi::HttpTransport::MaxReplyBytes + 1, 'x'), 200);
    EXPECT_THROW(CorvaneTest::Run(Http::GetStringAsync(url(), "tok", "cid")), CorvaneApi::NetworkError);
    answer = FakeResponse::Text(QByteArray(1024 * 1024, 'x'), 200);
    EXPECT_EQ(CorvaneTest::Run(Http::GetStringAsync(url(), "tok", "cid")).size(), 1024 * 1024);
}
