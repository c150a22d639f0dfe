/*
 * Runs the clients of two emote services and one badge service against local fake HTTP servers,
 * then checks both the request a server recorded and the record built from its reply. SetUp points
 * the application configuration at the fakes, so it has to run before a client is called. A test
 * either uses the fakes' prepared answers or replaces them with AnswerAllWith to play an error
 * status, a body that is not JSON or a dropped connection. The groups also pin down which calls
 * turn a failure into null and which let the exception through, and that refused channel names or
 * ids send no request.
 */
#include "Badges/API.h"
#include "Config/AppConfig.h"
#include "Emotes/BttvAPI.h"
#include "Emotes/FfzAPI.h"
#include "HttpHelper.h"
#include "Json/Json.h"
#include "NetworkError.h"
#include "PathSegment.h"
#include "napis/Authentications.h"
#include "napis/Exceptions/TwitchException.h"

#include "Encryptions/EncrytionsWithKey.h"
#include "FakeEmoteServices.h"
#include "TestEnvironment.h"
#include "TokenKey.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeEmoteServices;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

namespace Emotes = CorvaneApi::Emotes;
namespace BadgesApi = CorvaneApi::Badges::v1::API;
using CorvaneApi::napis::Authentications;

namespace {

// Handed to the badge calls and compared with the Client-ID header they send. The emote requests
// must not carry that header.
const QString ClientId = QStringLiteral("test-client-id");

// The fixture's own Run() would hide CorvaneTest::Run inside the tests.
template <class T>
T Await(QCoro::Task<T>&& task)
{
    // The named parameter is an lvalue here, so it has to be moved on. Exceptions thrown inside
    // the task must come out of this call, since the EXPECT_THROW checks below depend on it.
    return CorvaneTest::Run(std::move(task));
}

// googletest builds a new fixture object for each test, so the fakes start with no recorded
// requests. The configuration override and the stored token live outside the object and have to be
// undone in TearDown.
class EmoteBadgeSources : public ::testing::Test {
protected:
    void SetUp() override { AppConfig::Override(services.Config()); }

    // googletest calls this even after a failed ASSERT in the test body, so a broken test does not
    // pass its configuration or token on to the next one.
    void TearDown() override
    {
        AppConfig::ClearOverride();
        Authentications::RemoveKey(Authentications::auth_key);
    }

    // Stores the token encrypted, because the badge client is expected to decrypt it before
    // sending. An ASSERT in a helper returns from the helper, not from the calling test, which
    // carries on as signed out.
    static void SignIn(const QString& token)
    {
        const auto stored =
            Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true);
        ASSERT_TRUE(stored.has_value());
        Authentications::SetValue(Authentications::auth_key, *stored);
    }

    // A function that returns a value cannot use ASSERT, so a wrong count is recorded with EXPECT.
    // The empty record then makes the caller's comparisons fail without reading the first item of
    // an empty list. A silently repeated request fails here too, as the count would be 2.
    static RecordedRequest OnlyRequest(const FakeHttpServer& server)
    {
        const auto requests = server.Requests();
        EXPECT_EQ(requests.size(), 1);
        return requests.isEmpty() ? RecordedRequest{} : requests.first();
    }

    // The emote services are asked with the browser identification and the device id only,
    // signed in or not.
    static void ExpectPlainGet(const RecordedRequest& request, const QByteArray& target)
    {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, target);
        EXPECT_EQ(request.Header("user-agent"), CorvaneApi::HttpHelper::UserAgent.toUtf8());
        EXPECT_EQ(request.Header("X-Device-Id"), CorvaneApi::HttpHelper::GetDeviceId().toUtf8());
        // These two checks count most in the tests that call SignIn first: a token is stored then,
        // and the emote request still has to leave it out.
        EXPECT_FALSE(request.HasHeader("Authorization"));
        EXPECT_FALSE(request.HasHeader("Client-ID"));
    }

    FakeEmoteServices services{CorvaneTest::FixturesDir(QStringLiteral("emotes"))};
};

// ---- First emote service -----------------------------------------------------------------------

TEST_F(EmoteBadgeSources, BttvGlobalEmotesAreReadFromThePlainGet)
{
    const auto reply = Await(Emotes::BttvAPI::GetGlobalEmotes());

    ExpectPlainGet(OnlyRequest(services.Bttv), "/2/emotes");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Status, 200);
    EXPECT_EQ(reply->UrlTemplate, QStringLiteral("//cdn.betterttv.net/emote/{{id}}/{{image}}"));
    ASSERT_EQ(reply->Emotes.size(), 2);
    const auto& first = *reply->Emotes[0];
    EXPECT_EQ(first.Id, QStringLiteral("54fa925e01e468494b85b54d"));
    EXPECT_EQ(first.Code, QStringLiteral("OhMyGoodness"));
    // isNull is true for a null QString but not for an empty one, so a missing channel has to stay
    // distinguishable from "".
    EXPECT_TRUE(first.Channel.isNull());
    EXPECT_EQ(first.ImageType, QStringLiteral("png"));
    ASSERT_TRUE(first.Restrictions);
    EXPECT_TRUE(first.Restrictions->Channels.isEmpty());
    EXPECT_TRUE(first.Restrictions->EmoticonSet.isNull());
    const auto& second = *reply->Emotes[1];
    ASSERT_TRUE(second.Restrictions);
    // The list mixes kinds: the first game is a name and the second a number, so entries must not
    // be forced into one type.
    ASSERT_EQ(second.Restrictions->Games.size(), 2);
    EXPECT_EQ(second.Restrictions->Games[0], "Minecraft");
    EXPECT_EQ(second.Restrictions->Games[1], 29307);
    EXPECT_EQ(second.Restrictions->EmoticonSet, QStringLiteral("night"));
}

TEST_F(EmoteBadgeSources, BttvChannelEmotesAreAskedForByLogin)
{
    // Signing in gives the client a token it could send by mistake, which ExpectPlainGet then
    // rules out.
    SignIn(QStringLiteral("tok123"));
    const auto reply = Await(Emotes::BttvAPI::GetChanelEmotes(FakeEmoteServices::ChannelLogin));

    ExpectPlainGet(OnlyRequest(services.Bttv), "/2/channels/corvanetest");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->Emotes.size(), 1);
    EXPECT_EQ(reply->Emotes[0]->Code, QStringLiteral("corvaneHype"));
    EXPECT_EQ(reply->Emotes[0]->Channel, QStringLiteral("corvanetest"));
    EXPECT_FALSE(reply->Emotes[0]->Restrictions);
}

// An error status does not stop the read. As long as the body is JSON the caller gets a record, so
// a reply that is not null can still be a failure and Status has to be looked at.
TEST_F(EmoteBadgeSources, BttvErrorStatusWithJsonIsReadLikeAnyReply)
{
    const auto reply = Await(Emotes::BttvAPI::GetChanelEmotes(QStringLiteral("nobody")));

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Status, 404);
    EXPECT_TRUE(reply->UrlTemplate.isNull());
    EXPECT_TRUE(reply->Emotes.isEmpty());

    services.AnswerAllWith(services.Bttv, FakeResponse::Json(R"({"status":500,"message":"down"})", 500));
    const auto global = Await(Emotes::BttvAPI::GetGlobalEmotes());
    ASSERT_TRUE(global);
    EXPECT_EQ(global->Status, 500);
}

// The same failure ends differently in the two calls. The channel call turns it into nullptr,
// while the global call throws JsonError for a body that is not JSON and NetworkError for a lost
// connection, so its callers need a catch.
TEST_F(EmoteBadgeSources, BttvChannelFailuresGiveNullButGlobalFailuresReachTheCaller)
{
    services.AnswerAllWith(services.Bttv, FakeResponse::Text("<html>Bad gateway</html>", 502, "text/html"));
    EXPECT_EQ(Await(Emotes::BttvAPI::GetChanelEmotes(FakeEmoteServices::ChannelLogin)), nullptr);
    EXPECT_THROW(Await(Emotes::BttvAPI::GetGlobalEmotes()), CorvaneApi::Json::JsonError);

    services.AnswerAllWith(services.Bttv, FakeResponse::Disconnect());
    EXPECT_EQ(Await(Emotes::BttvAPI::GetChanelEmotes(FakeEmoteServices::ChannelLogin)), nullptr);
    EXPECT_THROW(Await(Emotes::BttvAPI::GetGlobalEmotes()), CorvaneApi::NetworkError);
}

// ---- Second emote service ----------------------------------------------------------------------

TEST_F(EmoteBadgeSources, FfzGlobalSetsAreReadWithTheirEmoticons)
{
    const auto reply = Await(Emotes::FfzAPI::GetGlobalEmotes());

    ExpectPlainGet(OnlyRequest(services.Ffz), "/v1/set/global");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->DefaultSets, QList<qint64>{3});
    ASSERT_TRUE(reply->Users);
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(reply->Users->The4330, (QList<QString>{QStringLiteral("jackdaw"), QStringLiteral("rookery")}));
    ASSERT_EQ(reply->Sets.Size(), 2);
    // Sets are looked up by text although the default set and the set's own id are numbers, so id
    // 3 is found under "3".
    const auto set = reply->Sets.Value(QStringLiteral("3"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Type, 0);
    EXPECT_EQ(set->Id, 3);
    EXPECT_EQ(set->Title, QStringLiteral("Global Emotes"));
    EXPECT_TRUE(set->Css.is_null());
    ASSERT_EQ(set->Emoticons.size(), 1);
    const auto& emoticon = *set->Emoticons[0];
    EXPECT_EQ(emoticon.Id, 25927);
    EXPECT_EQ(emoticon.Name, QStringLiteral("CatBag"));
    EXPECT_EQ(emoticon.Height, 21);
    EXPECT_EQ(emoticon.Width, 32);
    EXPECT_EQ(emoticon.Hidden, false);
    EXPECT_EQ(emoticon.Modifier, false);
    EXPECT_EQ(emoticon.Public, false);
    ASSERT_TRUE(emoticon.Owner);
    EXPECT_EQ(emoticon.Owner->Id, 3);
    EXPECT_EQ(emoticon.Owner->DisplayName, QStringLiteral("Rookery"));
    EXPECT_EQ(emoticon.Owner->Name, QStringLiteral("rookery"));
    // Image addresses stay as the service wrote them, without a scheme.
    ASSERT_EQ(emoticon.Urls.Size(), 3);
    EXPECT_EQ(emoticon.Urls.begin()->first, QStringLiteral("1"));
    EXPECT_EQ(emoticon.Urls.begin()->second, QStringLiteral("//cdn.frankerfacez.com/emote/25927/1"));
    EXPECT_EQ(emoticon.Urls.Value(QStringLiteral("4")), QStringLiteral("//cdn.frankerfacez.com/emote/25927/4"));
    EXPECT_EQ(reply->Sets.Value(QStringLiteral("4330"))->Emoticons[0]->Margins, "0 1px");
}

// The scales arrive as 4, 1, 2, which is neither rising nor falling, so a map that sorts in either
// direction fails.
TEST_F(EmoteBadgeSources, FfzMapsKeepTheReplyOrder)
{
    // Sorted, "10" would come before "9" and the 4x image before the 1x one.
    services.AnswerAllWith(services.Ffz, FakeResponse::Json(R"({"sets":{"9":{"id":9,"emoticons":[{"name":"A",)"
                                                      R"("urls":{"4":"//img/4","1":"//img/1","2":"//img/2"}}]},)"
                                                      R"("10":{"id":10,"emoticons":[]}}})"));
    const auto reply = Await(Emotes::FfzAPI::GetGlobalEmotes());

    ASSERT_TRUE(reply);
    QStringList setIds;
    for (const auto& [id, set] : reply->Sets)
        setIds << id;
    EXPECT_EQ(setIds, (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    QStringList scales;
    for (const auto& [scale, url] : reply->Sets.Value(QStringLiteral("9"))->Emoticons[0]->Urls)
        scales << scale;
    EXPECT_EQ(scales, (QStringList{QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(EmoteBadgeSources, FfzChannelRoomAndSetsAreAskedForByNumericId)
{
    SignIn(QStringLiteral("tok123"));
    const auto reply = Await(Emotes::FfzAPI::GetChanelEmotes(FakeEmoteServices::ChannelId));

    ExpectPlainGet(OnlyRequest(services.Ffz), "/v1/room/id/12826");
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->Room);
    const auto& room = *reply->Room;
    EXPECT_EQ(room.Id, 58123);
    EXPECT_EQ(room.DisplayName, QStringLiteral("CorvaneTest"));
    EXPECT_EQ(room.RoomId, QStringLiteral("corvanetest"));
    EXPECT_EQ(room.IsGroup, false);
    EXPECT_EQ(room.TwitchId, 12826);
    EXPECT_TRUE(room.ModUrls.is_object());
    EXPECT_TRUE(room.UserBadges);
    // Comparing with ASSERT also proves that the optional holds a value, which the next line
    // dereferences. The number 58200 then has to become the text "58200" to serve as a key of
    // Sets.
    ASSERT_EQ(room.Set, 58200);
    const auto set = reply->Sets.Value(QString::number(*room.Set));
    ASSERT_TRUE(set);
    ASSERT_EQ(set->Emoticons.size(), 1);
    EXPECT_EQ(set->Emoticons[0]->Name, QStringLiteral("corvanePog"));
    EXPECT_EQ(set->Emoticons[0]->Public, true);
}

// The id is valid in form but unknown to the fake server. The reply is not null, yet Room is, so
// callers must check Room before using it.
TEST_F(EmoteBadgeSources, FfzErrorStatusWithJsonReadsAsARecordWithNullMembers)
{
    const auto reply = Await(Emotes::FfzAPI::GetChanelEmotes(QStringLiteral("999")));

    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->Room);
    EXPECT_TRUE(reply->Sets.IsEmpty());
}

// Here the global call swallows failures as well, unlike that of the first service. A null result
// does not tell a bad body from a lost connection.
TEST_F(EmoteBadgeSources, FfzFailuresGiveNull)
{
    services.AnswerAllWith(services.Ffz, FakeResponse::Text("upstream timed out", 504));
    EXPECT_EQ(Await(Emotes::FfzAPI::GetGlobalEmotes()), nullptr);
    EXPECT_EQ(Await(Emotes::FfzAPI::GetChanelEmotes(FakeEmoteServices::ChannelId)), nullptr);

    services.AnswerAllWith(services.Ffz, FakeResponse::Disconnect());
    EXPECT_EQ(Await(Emotes::FfzAPI::GetGlobalEmotes()), nullptr);
    EXPECT_EQ(Await(Emotes::FfzAPI::GetChanelEmotes(FakeEmoteServices::ChannelId)), nullptr);
}

TEST_F(EmoteBadgeSources, FfzRefusesAChannelIdThatIsNotDecimalDigits)
{
    // In turn: null text, a letter after digits, path characters, a sign, a leading space, and the
    // Arabic-Indic digits one and two. QChar::isDigit accepts the last pair, so the check has to
    // be limited to 0 to 9.
    for (const QString& id : {QString(), QStringLiteral("12a"), QStringLiteral("1/../2"), QStringLiteral("-1"),
                              QStringLiteral(" 12"), QStringLiteral("\u0661\u0662")}) {
        EXPECT_EQ(Await(Emotes::FfzAPI::GetChanelEmotes(id)), nullptr) << id.toStdString();
    }
    // Null could also come from a failed request. The empty list shows that the ids were refused
    // before anything was sent.
    EXPECT_TRUE(services.Ffz.Requests().isEmpty());
}

// ---- Badge service -----------------------------------------------------------------------------

TEST_F(EmoteBadgeSources, GlobalBadgesCarryTheClientIdAndNoTokenWhenSignedOut)
{
    const auto reply = Await(BadgesApi::GetGlobalBadges(ClientId));

    const auto request = OnlyRequest(services.Badges);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/badges/global/display?language=en-VN");
    EXPECT_EQ(request.Header("Client-ID"), ClientId.toUtf8());
    EXPECT_EQ(request.Header("user-agent"), CorvaneApi::HttpHelper::UserAgent.toUtf8());
    EXPECT_EQ(request.Header("X-Device-Id"), CorvaneApi::HttpHelper::GetDeviceId().toUtf8());
    // Signed out means that the header is missing altogether, not sent with an empty token.
    EXPECT_FALSE(request.HasHeader("Authorization"));

    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->BadgeSets.keys(), (QList<QString>{QStringLiteral("moderator"), QStringLiteral("subscriber")}));
    const auto badge = reply->BadgeSets.value(QStringLiteral("subscriber"))->Versions.value(QStringLiteral("0"));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->ImageUrl1X,
              QUrl(QStringLiteral("https://static-cdn.jtvnw.net/badges/v1/5d9f2208-5dd8-11e7-8513-2ff4adfae661/1")));
    // The number ending the address is not the scale: the 4X image ends in 3.
    EXPECT_EQ(badge->ImageUrl4X,
              QUrl(QStringLiteral("https://static-cdn.jtvnw.net/badges/v1/5d9f2208-5dd8-11e7-8513-2ff4adfae661/3")));
    EXPECT_EQ(badge->Title, QStringLiteral("Subscriber"));
    EXPECT_EQ(badge->Description, QStringLiteral("Subscriber"));
    EXPECT_EQ(badge->ClickAction, "subscribe_to_channel");
    EXPECT_EQ(badge->ClickUrl, QString(""));
}

TEST_F(EmoteBadgeSources, ChannelBadgesAreFoundBySetNameAndVersion)
{
    SignIn(QStringLiteral("tok123"));
    const auto reply = Await(BadgesApi::GetChannelBadges(FakeEmoteServices::ChannelId, ClientId));

    const auto request = OnlyRequest(services.Badges);
    EXPECT_EQ(request.target, "/v1/badges/channels/12826/display?language=en-VN");
    // SignIn stored the token encrypted, so seeing the plain text here proves that the client
    // decrypted it and put the scheme in front.
    EXPECT_EQ(request.Header("Authorization"), "OAuth tok123");
    EXPECT_EQ(request.Header("Client-ID"), ClientId.toUtf8());

    ASSERT_TRUE(reply);
    const auto subscriber = reply->BadgeSets.value(QStringLiteral("subscriber"));
    ASSERT_TRUE(subscriber);
    EXPECT_EQ(subscriber->Versions.keys(), (QList<QString>{QStringLiteral("0"), QStringLiteral("12")}));
    const auto year = subscriber->Versions.value(QStringLiteral("12"));
    EXPECT_EQ(year->Title, QStringLiteral("1-Year Subscriber"));
    // isNull is needed because == treats a null and an empty QString as equal.
    EXPECT_TRUE(year->ClickUrl.isNull());
    const auto bits = reply->BadgeSets.value(QStringLiteral("bits"))->Versions.value(QStringLiteral("1000"));
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits->ClickUrl, QStringLiteral("https://bits.twitch.tv"));
    // The moderator set is part of the global reply. The channel reply is not merged with it, so a
    // caller that needs both has to ask for both.
    EXPECT_FALSE(reply->BadgeSets.contains(QStringLiteral("moderator")));
}

TEST_F(EmoteBadgeSources, BadgeFailuresReachTheCaller)
{
    services.AnswerAllWith(services.Badges, FakeResponse::Json(R"({"error":"Unauthorized","status":401,"message":"x"})", 401));
    // A try block is used instead of EXPECT_THROW to read the status from the exception. Without
    // ADD_FAILURE, a call that did not throw would pass unnoticed.
    try {
        Await(BadgesApi::GetGlobalBadges(ClientId));
        ADD_FAILURE() << "a failure status was read as a reply";
    } catch (const CorvaneApi::napis::Exceptions::TwitchException& e) {
        EXPECT_EQ(e.Status, 401);
    }
    EXPECT_THROW(Await(BadgesApi::GetChannelBadges(FakeEmoteServices::ChannelId, ClientId)),
                 CorvaneApi::napis::Exceptions::TwitchException);

    // With status 200 the body is parsed, so HTML ends in JsonError. The 401 above ended in
    // TwitchException although its body was valid JSON.
    services.AnswerAllWith(services.Badges, FakeResponse::Text("<html>maintenance</html>", 200, "text/html"));
    EXPECT_THROW(Await(BadgesApi::GetGlobalBadges(ClientId)), CorvaneApi::Json::JsonError);

    services.AnswerAllWith(services.Badges, FakeResponse::Disconnect());
    EXPECT_THROW(Await(BadgesApi::GetChannelBadges(FakeEmoteServices::ChannelId, ClientId)), CorvaneApi::NetworkError);
}

// ---- Outside text in a path --------------------------------------------------------------------

TEST_F(EmoteBadgeSources, ALoginOrIdStaysOnePathSegment)
{
    struct Case {
        QString text;
        QByteArray segment;
    };
    // Each text is paired with its percent-encoded UTF-8 form. The slash becomes %2F while dots
    // stay, "é" is the two bytes C3 A9, and "%" itself becomes %25 so that it cannot be read as
    // the start of an escape. The last case holds characters that must stay unchanged.
    const QList<Case> cases{
        {QStringLiteral("a/../b"), "a%2F..%2Fb"},
        {QStringLiteral("x?y"), "x%3Fy"},
        {QStringLiteral("x#y"), "x%23y"},
        {QStringLiteral("a b%"), "a%20b%25"},
        {QString::fromUtf8("caf\xC3\xA9"), "caf%C3%A9"},
        {QStringLiteral("under_score-dot.tilde~"), "under_score-dot.tilde~"},
    };
    for (const auto& c : cases) {
        // OnlyRequest accepts exactly one request, and the fakes are shared by all passes of the
        // loop.
        services.Bttv.ClearRequests();
        services.Badges.ClearRequests();
        const auto emotes = Await(Emotes::BttvAPI::GetChanelEmotes(c.text));
        Await(BadgesApi::GetChannelBadges(c.text, ClientId));

        EXPECT_EQ(OnlyRequest(services.Bttv).target, "/2/channels/" + c.segment) << c.text.toStdString();
        // The part after the segment matters too: an unescaped "#" would start a fragment and cut
        // "/display" off.
        EXPECT_EQ(OnlyRequest(services.Badges).target,
                  "/v1/badges/channels/" + c.segment + "/display?language=en-VN")
            << c.text.toStdString();
        ASSERT_TRUE(emotes);
        EXPECT_EQ(emotes->Status, 404) << "the stand-in took " << c.text.toStdString() << " for a known channel";
    }
}

TEST_F(EmoteBadgeSources, SegmentsThatWouldMoveUpOrVanishAreRefused)
{
    // Percent-encoding leaves dots as they are, so "." and ".." would still act as path steps, and
    // empty text would leave no segment at all. They can only be refused.
    for (const QString& text : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_THROW(CorvaneApi::PathSegment(text), std::invalid_argument);
        // The channel call turns this exception into nullptr like its other failures, while the
        // badge call passes it on.
        EXPECT_EQ(Await(Emotes::BttvAPI::GetChanelEmotes(text)), nullptr);
        EXPECT_THROW(Await(BadgesApi::GetChannelBadges(text, ClientId)), std::invalid_argument);
    }
    EXPECT_TRUE(services.Bttv.Requests().isEmpty());
    EXPECT_TRUE(services.Badges.Requests().isEmpty());
}

} // namespace
