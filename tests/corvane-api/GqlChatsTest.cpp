#include "GqlCases.h"

#include "ApplicationData.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeGqlService.h"
#include "FakeHttpServer.h"
#include "GqlChats.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "napis/Authentications.h"
#include "napis/Exceptions/TwitchException.h"

#include <gtest/gtest.h>

using namespace CorvaneApi;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using GqlCases::Arg;
using Json::Value;

namespace {

// A null user stays in the list as a JSON null, so the position of each result still matches the
// id that was asked for.
Value UsersJson(const QList<std::shared_ptr<GplData::Models::UserNode>>& users)
{
    Value out = Value::array();
    for (const auto& user : users)
        out.push_back(user ? Value{{"Id", user->Id.toStdString()}, {"DisplayName", user->DisplayName.toStdString()}} : Value());
    return out;
}

// Each level of the reply may be missing, and then its key is left out instead of being set to
// null. A reply without a user gives only {"Badges": [...]}, which is always written, even when
// empty.
Value LeaderboardJson(const GplData::Data& data)
{
    Value out = Value::object();
    if (data.User) {
        const auto& user = *data.User;
        out["Login"] = user.Login.toStdString();
        if (user.Settings && user.Settings->Leaderboard)
            out["TimePeriod"] = user.Settings->Leaderboard->TimePeriod.toStdString();
        if (user.Channel && user.Channel->LeaderboardSet && user.Channel->LeaderboardSet->Bits) {
            const auto& bits = *user.Channel->LeaderboardSet->Bits;
            Value entries = Value::array();
            // Bits without Items still gives "Entries": [], so a case can tell an empty
            // leaderboard from one that is missing.
            if (bits.Items) {
                for (const auto& edge : bits.Items->Edges) {
                    // An edge without a node is skipped, while a node without a user is kept with
                    // an empty "User", so its rank and score can still be compared.
                    if (edge.Node)
                        entries.push_back({{"Rank", edge.Node->Rank}, {"Score", edge.Node->Score},
                                           {"User", edge.Node->User ? edge.Node->User->Id.toStdString() : std::string()}});
                }
            }
            out["Bits"] = {{"Entries", entries}, {"SecondsRemaining", bits.SecondsRemaining}};
        }
    }
    Value badges = Value::array();
    // Set and version are joined by a space: set "bits" with version "100" becomes "bits 100".
    for (const auto& badge : data.Badges)
        badges.push_back(badge.SetId.toStdString() + " " + badge.Version.toStdString());
    out["Badges"] = badges;
    return out;
}

const GqlCases::Register leaderboard("Chats.GetChannelLeaderboard", [](Value args, QString clientId) -> GqlCases::Result {
    const auto data = co_await Gql::Chats::GetChannelLeaderboard(Arg<QString>(args, "channelId"), clientId);
    co_return LeaderboardJson(*data);
});

const GqlCases::Register entries("Chats.GetLeaderboardEntries", [](Value args, QString clientId) -> GqlCases::Result {
    co_return UsersJson(co_await Gql::Chats::GetLeaderboardEntries(Arg<QList<QString>>(args, "userIds"), clientId));
});

// ---- Leaderboard entries answered per user ---------------------------------------------------------

class LeaderboardEntriesTest : public ::testing::Test {
protected:
    // The fake is a member and is therefore ready before this body asks it for its configuration.
    LeaderboardEntriesTest() { AppConfig::Override(fake.ConfigPatch()); }
    ~LeaderboardEntriesTest() override { AppConfig::ClearOverride(); }

    CorvaneFakes::FakeGqlService fake{CorvaneTest::FixturesDir(QStringLiteral("gql"))};
};

TEST_F(LeaderboardEntriesTest, OneQueryPerIdAndTheUsersInTheOrderOfTheIds)
{
    // The service answers each query with the user it names; "0" is a user it does not know.
    fake.Router().On(QStringLiteral("ChannelLeaderboards_LeaderboardEntry"), [](const Value& operation) {
        // The id from the query is echoed in both the id and the display name, so an answer
        // matched to the wrong query would be visible in the result.
        const std::string id = operation["variables"]["userID"].get<std::string>();
        if (id == "0")
            return Value{{"data", {{"user", nullptr}}}};
        return Value{{"data", {{"user", {{"id", id}, {"displayName", "User " + id}, {"__typename", "User"}}}}}};
    });

    const auto users = CorvaneTest::Run(
        Gql::Chats::GetLeaderboardEntries({QStringLiteral("903"), QStringLiteral("0"), QStringLiteral("901")}, QStringLiteral("cid")));

    // The ids are not in numeric order and the unknown one is in the middle. Sorting the users or
    // dropping the null would both change this text.
    EXPECT_EQ(Json::Dump(UsersJson(users)),
              R"([{"Id":"903","DisplayName":"User 903"},null,{"Id":"901","DisplayName":"User 901"}])");
    // The three queries travel in one HTTP request. The router records them as separate
    // operations, which is why the ids are collected from there.
    ASSERT_EQ(fake.Server().Requests().size(), 1);
    QStringList ids;
    for (const Value& operation : fake.Router().Operations())
        ids << QString::fromStdString(operation["variables"]["userID"].get<std::string>());
    EXPECT_EQ(ids, QStringList({"903", "0", "901"}));
}

// ---- The chatters list ------------------------------------------------------------------------------

class ChattersTest : public ::testing::Test {
protected:
    ChattersTest()
    {
        AppConfig::Override({{"service", {{"chattersRoot", server.BaseUrl().toString().toStdString()}}}});
        // The prefix "/" answers any path, so a test can look at the exact target that was sent
        // without a route having to match it first.
        server.RoutePrefix("GET", QStringLiteral("/"), [](const RecordedRequest&) {
            return FakeResponse::Json(R"({"_links":{},"chatter_count":3,"chatters":{"broadcaster":["streamer"],)"
                                      R"("vips":[],"moderators":["mod_one"],"staff":[],"admins":[],"global_mods":[],)"
                                      R"("viewers":["viewer_one"]}})");
        });
    }
    // Removes the token even if the test never signed in, so that the signed-out test does not
    // depend on the order of the tests.
    ~ChattersTest() override
    {
        AppConfig::ClearOverride();
        Platform::ApplicationData::LocalSettings().Remove(napis::Authentications::auth_key);
    }

    // Stores the token in encrypted form under the key the request code reads. It has to be called
    // before the request it is meant for.
    static void SignIn(const QString& token)
    {
        Platform::ApplicationData::LocalSettings().Insert(
            napis::Authentications::auth_key,
            *Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true));
    }

    CorvaneFakes::FakeHttpServer server;
};

TEST_F(ChattersTest, ReadsTheListWithTheTokenAndTheClientId)
{
    SignIn(QStringLiteral("t0ken"));

    const auto response = CorvaneTest::Run(Gql::Chats::GetUsersInChat(QStringLiteral("streamer"), QStringLiteral("cid")));

    const RecordedRequest request = server.LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/group/user/streamer/chatters");
    EXPECT_EQ(request.Header("Authorization"), "OAuth t0ken");
    EXPECT_EQ(request.Header("Client-ID"), "cid");
    // The device id is only required to be present, since its value is not fixed by the test.
    EXPECT_FALSE(request.Header("X-Device-Id").isEmpty());
    EXPECT_EQ(response.ChatterCount, 3);
    // Has to be an ASSERT: the lines after it dereference the pointer.
    ASSERT_NE(response.Chatters, nullptr);
    EXPECT_EQ(response.Chatters->Broadcaster, QList<QString>({"streamer"}));
    EXPECT_EQ(response.Chatters->Moderators, QList<QString>({"mod_one"}));
    EXPECT_EQ(response.Chatters->Viewers, QList<QString>({"viewer_one"}));
}

TEST_F(ChattersTest, SignedOutSendsNoAuthorization)
{
    CorvaneTest::Run(Gql::Chats::GetUsersInChat(QStringLiteral("streamer"), QStringLiteral("cid")));
    EXPECT_FALSE(server.LastRequest().HasHeader("Authorization"));
}

TEST_F(ChattersTest, TheLoginStaysOnePathSegment)
{
    // The login is encoded as UTF-8 and then percent-encoded. A raw "/" would add a path segment,
    // "?" or "#" would cut the path short, and "%" becomes "%25" so that it is not read as an
    // escape. The letter ü is the bytes C3 BC and so becomes "%C3%BC". Three dots have no special
    // meaning in a path and pass unchanged.
    const std::pair<QString, QByteArray> cases[] = {
        {"some_channel", "/group/user/some_channel/chatters"},
        {"a/b", "/group/user/a%2Fb/chatters"},
        {"...", "/group/user/.../chatters"},
        {"x?y#z", "/group/user/x%3Fy%23z/chatters"},
        {"a b%", "/group/user/a%20b%25/chatters"},
        {QString::fromUtf8("gr\xC3\xBC\xC3\x9F"), "/group/user/gr%C3%BC%C3%9F/chatters"},
    };
    for (const auto& [login, target] : cases) {
        CorvaneTest::Run(Gql::Chats::GetUsersInChat(login, QStringLiteral("cid")));
        EXPECT_EQ(server.LastRequest().target, target) << login.toStdString();
    }
}

TEST_F(ChattersTest, ALoginOfDotsIsRefusedBeforeAnythingIsSent)
{
    // Encoding cannot help with these two, because URL handling resolves them as steps in the
    // path: "/group/user/../chatters" would become "/group/chatters". They are refused with an
    // exception instead.
    for (const char* login : {".", ".."}) {
        EXPECT_THROW(CorvaneTest::Run(Gql::Chats::GetUsersInChat(QString::fromLatin1(login), QStringLiteral("cid"))),
                     std::invalid_argument)
            << login;
    }
    // Checked once after the loop, since the list would still hold a request sent for either
    // login.
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(ChattersTest, FailuresReachTheCaller)
{
    // Replaces the reply set in the constructor. An error object with status 404 must arrive as
    // the service's own exception type.
    server.RoutePrefix("GET", QStringLiteral("/"), [](const RecordedRequest&) {
        return FakeResponse::Json(R"({"error":"Not Found","status":404,"message":"channel not found"})", 404);
    });
    EXPECT_THROW(CorvaneTest::Run(Gql::Chats::GetUsersInChat(QStringLiteral("gone"), QStringLiteral("cid"))),
                 napis::Exceptions::TwitchException);

    // A page that is not JSON fails in parsing, so the caller gets a JsonError and not an empty
    // list of chatters.
    server.RoutePrefix("GET", QStringLiteral("/"), [](const RecordedRequest&) { return FakeResponse::Text("<html></html>"); });
    EXPECT_THROW(CorvaneTest::Run(Gql::Chats::GetUsersInChat(QStringLiteral("streamer"), QStringLiteral("cid"))),
                 Json::JsonError);
}

} // namespace
