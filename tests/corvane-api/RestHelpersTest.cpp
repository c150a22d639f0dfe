/*
 * Calls the user, bits and chat request helpers against a fake REST service and checks the
 * requests they send and the results or errors they give. The fixture stores the token first,
 * because the helpers are handed only a client id. Each test then runs a call and looks at the
 * server's last request. User lookups go to the helix routes with a Bearer token, while bits and
 * chat go to v5 routes with an OAuth token. The helpers also differ in how they report failure,
 * and the tests keep those differences fixed.
 */
#include "Exceptions/TwitchAPIException.h"
#include "QtPrinters.h"
#include "SignInBench.h"
#include "TestEnvironment.h"
#include "napis/Bits.h"
#include "napis/Chats.h"
#include "napis/Exceptions/TwitchException.h"
#include "napis/Users.h"

#include <gtest/gtest.h>

namespace {

using CorvaneApi::Exceptions::TwitchAPIException;
using CorvaneApi::napis::Exceptions::TwitchException;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::FakeRestService;
using CorvaneFakes::RecordedRequest;
namespace Users = CorvaneApi::napis::Users;
namespace Bits = CorvaneApi::napis::Bits;
namespace Chats = CorvaneApi::napis::Chats;

const QString Token = QStringLiteral("rest-token");

// Returns the names spelled and ordered as they arrived, since callers compare the whole list.
// Matching ignores case, and a "User-Agent" of "Mozilla/5.0" is left out because Qt's network
// layer adds that one by itself.
QList<QByteArray> ourHeaderNames(const RecordedRequest& request)
{
    QList<QByteArray> names;
    for (const QByteArray& name : request.HeaderNames()) {
        for (const char* ours : {"user-agent", "Authorization", "Client-ID", "X-Device-Id"}) {
            if (name.compare(ours, Qt::CaseInsensitive) == 0 && !(name == "User-Agent" && request.Header(name) == "Mozilla/5.0"))
                names.append(name);
        }
    }
    return names;
}

class RestHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { SignInBench::StoreToken(Token); }

    // Replaces the stand-in's answer on each of its v5 routes.
    void answerEveryV5Path(const FakeResponse& answer)
    {
        // The handler keeps its own copy of the answer, so it stays valid after this function
        // returns.
        const auto handler = [answer](const RecordedRequest&) { return answer; };
        bench.server.RoutePrefix("GET", "/v5/users/", handler);
        bench.server.Route("GET", "/v5/bits/actions", handler);
        bench.server.RoutePrefix("GET", "/v5/chat/", handler);
    }

    SignInBench bench;
};

TEST_F(RestHelpersTest, GetUserByIdSendsTheBearerTokenAndReadsTheFirstUser)
{
    const auto user = CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, FakeRestService::UserId, "someone-else"));
    EXPECT_EQ(user.Id, "12345");
    EXPECT_EQ(user.Login, "viewer");
    EXPECT_EQ(user.DisplayName, "Viewer");
    EXPECT_EQ(user.ViewCount, 42);

    const RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.target, "/helix/users?id=12345"); // the id wins over the login
    // Neither a user-agent nor a device id goes out here, unlike on the v5 routes.
    EXPECT_EQ(ourHeaderNames(request), (QList<QByteArray>{"Authorization", "Client-ID"}));
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + Token.toUtf8());
    EXPECT_EQ(request.Header("Client-ID"), SignInBench::ClientId.toUtf8());
}

TEST_F(RestHelpersTest, GetUserByLoginOrWithNeither)
{
    EXPECT_EQ(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, QString(), "viewer")).Id, "12345");
    EXPECT_EQ(bench.server.LastRequest().target, "/helix/users?login=viewer");

    // Unescaped, this login would add an id parameter that matches the known user. Escaped it is
    // just an unknown login, so the request goes out and the lookup fails.
    EXPECT_THROW(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, QString(), "a&id=12345")), TwitchAPIException);
    EXPECT_EQ(bench.server.LastRequest().target, "/helix/users?login=a%26id%3D12345");

    // With neither value the request is still sent, without a query, and the failure comes from
    // the lookup.
    EXPECT_THROW(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, QString(), QString())), TwitchAPIException);
    EXPECT_EQ(bench.server.LastRequest().target, "/helix/users");
}

// Covers three different causes: a valid reply with no user in it, a 200 reply that is not JSON,
// and valid JSON with an error status. Callers have to catch only one exception type.
TEST_F(RestHelpersTest, GetUserTurnsEveryFailureIntoTwitchApiException)
{
    try {
        CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, "999", QString()));
        ADD_FAILURE() << "an empty data array must fail";
    } catch (const TwitchAPIException& e) {
        EXPECT_EQ(e.Message, "the user lookup found no user");
    }

    bench.server.Route("GET", "/helix/users", [](const RecordedRequest&) { return FakeResponse::Text("<html>", 200); });
    EXPECT_THROW(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, "12345", QString())), TwitchAPIException);
    bench.server.Route("GET", "/helix/users", [](const RecordedRequest&) { return FakeResponse::Json("{}", 503); });
    EXPECT_THROW(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, "12345", QString())), TwitchAPIException);
}

// The same bad id gives three outcomes: the bits helpers throw std::invalid_argument, chat
// properties come back as nullopt, and the user lookup throws its own exception type.
TEST_F(RestHelpersTest, NonNumericIdsAreRefusedBeforeAnyRequest)
{
    for (const QString id : {"12/../34", "abc", "1 2", ""}) {
        EXPECT_THROW(CorvaneTest::Run(Bits::GetBalace(id, SignInBench::ClientId)), std::invalid_argument) << id.toStdString();
        EXPECT_THROW(CorvaneTest::Run(Bits::GetActions(id, SignInBench::ClientId)), std::invalid_argument);
        EXPECT_EQ(CorvaneTest::Run(Chats::GetChatProperties(id, SignInBench::ClientId)), std::nullopt);
    }
    // Tested apart from the loop because an empty id is allowed here: it means the lookup goes by
    // login.
    EXPECT_THROW(CorvaneTest::Run(Users::GetUser(SignInBench::ClientId, "12&login=x", QString())), TwitchAPIException);
    EXPECT_TRUE(bench.server.Requests().isEmpty());
}

TEST_F(RestHelpersTest, BitsBalanceAndActionsUseTheOAuthTransport)
{
    const auto balance = CorvaneTest::Run(Bits::GetBalace("12345", SignInBench::ClientId));
    EXPECT_EQ(balance.Balance, 250);
    EXPECT_EQ(balance.MostRecentPurchaseWebPlatform, "amazon");
    RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.target, "/v5/users/12345/bits/balance");
    // The list is compared exactly, so the lower-case "user-agent" and the order of the four
    // headers are part of what is checked.
    EXPECT_EQ(ourHeaderNames(request), (QList<QByteArray>{"user-agent", "Authorization", "Client-ID", "X-Device-Id"}));
    EXPECT_EQ(request.Header("Authorization"), "OAuth " + Token.toUtf8());

    const auto actions = CorvaneTest::Run(Bits::GetActions("777", SignInBench::ClientId));
    ASSERT_EQ(actions.Actions.size(), 1);
    EXPECT_EQ(actions.Actions.first()->Prefix, "Cheer");
    EXPECT_EQ(bench.server.LastRequest().target, "/v5/bits/actions?channel_id=777");
}

TEST_F(RestHelpersTest, ChatPropertiesAreReadAndEveryFailureGivesNull)
{
    const auto properties = CorvaneTest::Run(Chats::GetChatProperties("12826", SignInBench::ClientId));
    ASSERT_TRUE(properties);
    EXPECT_DOUBLE_EQ(properties->ChatDelayDuration, 1.5);
    EXPECT_EQ(properties->ChatRules, (QList<QString>{"Be kind.", "No spoilers."}));
    RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.target, "/v5/chat/12826/properties");
    EXPECT_EQ(request.Header("Authorization"), "OAuth " + Token.toUtf8());

    // From here on the v5 routes answer 404, which chat properties turn into nullopt and both bits
    // helpers into a TwitchException.
    answerEveryV5Path(FakeResponse::Json(R"({"error":"Not Found"})", 404));
    EXPECT_EQ(CorvaneTest::Run(Chats::GetChatProperties("12826", SignInBench::ClientId)), std::nullopt);
    EXPECT_THROW(CorvaneTest::Run(Bits::GetActions("12826", SignInBench::ClientId)), TwitchException);
    EXPECT_THROW(CorvaneTest::Run(Bits::GetBalace("12826", SignInBench::ClientId)), TwitchException);

    // An unreadable body still gives nullopt for chat properties. For the balance only the fact
    // that it throws is checked, not the exception type.
    answerEveryV5Path(FakeResponse::Json("not json"));
    EXPECT_EQ(CorvaneTest::Run(Chats::GetChatProperties("12826", SignInBench::ClientId)), std::nullopt);
    EXPECT_ANY_THROW(CorvaneTest::Run(Bits::GetBalace("12826", SignInBench::ClientId)));
}

} // namespace
