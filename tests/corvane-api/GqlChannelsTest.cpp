#include "GqlCases.h"

#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeGqlService.h"
#include "GqlChannels.h"
#include "HttpHelper.h"
#include "JsonCases.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "napis/Authentications.h"

#include "ApplicationData.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace CorvaneApi;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeGqlService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using GqlCases::Arg;
using Json::Value;

namespace Channels = Gql::Channels;

namespace {

const QString clientId = QStringLiteral("test-client-id");

// ---- What the case files compare ---------------------------------------------------------------

Value Text(const QString& text)
{
    return Json::ToJson(text);
}

// Missing optional parts become JSON null instead of being left out. A user with no PrimaryTeam
// gives "PrimaryTeam": null, and a case file has to write that null for the comparison to hold.
Value UserSummary(const Channels::UserNode& user)
{
    return {{"Id", Text(user.Id)},
            {"Login", Text(user.Login)},
            {"DisplayName", Text(user.DisplayName)},
            {"ProfileViewCount", user.ProfileViewCount},
            {"PrimaryTeam", user.PrimaryTeam ? Text(user.PrimaryTeam->Name) : Value()},
            {"OfflineImageURL", Text(user.OfflineImageURL)},
            {"Stream", user.Stream ? Text(user.Stream->Id) : Value()}};
}

// Keeps the cursor and the ids in page order, which is enough to check paging without repeating
// every field. The items must be pointer-like and have a text Id: cursor "abc" with items 7 and 9
// gives {"Cursor": "abc", "Ids": ["7", "9"]}.
template <class T>
Value PageSummary(const GplData::PagedResponse<T>& page)
{
    // Starting from an explicit array makes an empty page give [] and not null.
    Value ids = Value::array();
    for (const auto& item : page.Data)
        ids.push_back(Text(item->Id));
    return {{"Cursor", Json::ToJson(page.Cursor)}, {"Ids", ids}};
}

// ---- Calls of the case tables ------------------------------------------------------------------

const GqlCases::Register channelInfo("Channels.GetChannelInfo", [](Value args, QString id) -> GqlCases::Result {
    // The lambda captures nothing because Call is a plain function pointer. args and id are taken
    // by value, so they live in the coroutine's frame and are still there after a co_await
    // suspends.
    co_return UserSummary(*co_await Channels::GetChannelInfo(Arg<QString>(args, "loginName"), id));
});

const GqlCases::Register channelInfoBar("Channels.GetChannelInfoBar", [](Value args, QString id) -> GqlCases::Result {
    co_return UserSummary(*co_await Channels::GetChannelInfoBar(Arg<QString>(args, "loginName"), id));
});

const GqlCases::Register channelPoints("Channels.GetChannelPoints", [](Value args, QString id) -> GqlCases::Result {
    const auto community = co_await Channels::GetChannelPoints(Arg<QString>(args, "loginName"), id);
    // A reference into community, which stays in the coroutine's frame until the result has been
    // built.
    const auto& points = community->Channel->Self->CommunityPoints;
    co_return Value{{"Id", community->Id}, {"Balance", points->Balance}, {"AvailableClaim", points->AvailableClaim}};
});

const GqlCases::Register claimPts("Channels.ClaimPts", [](Value args, QString id) -> GqlCases::Result {
    co_await Channels::ClaimPts(Arg<QString>(args, "channelId"), Arg<QString>(args, "claimId"), id);
    // A call that returns nothing still gives a JSON null, so Outcome.Result is set and success
    // can be told from failure.
    co_return Value();
});

const GqlCases::Register video("Channels.GetVideo", [](Value args, QString id) -> GqlCases::Result {
    const auto node = co_await Channels::GetVideo(Arg<QString>(args, "videoId"), id);
    co_return Value{{"Id", Text(node->Id)},
                    {"Title", Text(node->Title)},
                    {"ViewCount", node->ViewCount},
                    {"SeekPreviewsURL", Text(node->SeekPreviewsURL)}};
});

const GqlCases::Register clip("Channels.GetClip", [](Value args, QString id) -> GqlCases::Result {
    const auto node = co_await Channels::GetClip(Arg<QString>(args, "slugId"), id);
    co_return Value{{"Id", Text(node->Id)}, {"Slug", Text(node->Slug)}};
});

const GqlCases::Register videos("Channels.GetVideos", [](Value args, QString id) -> GqlCases::Result {
    // Case files write sort and type as the integers of the enums, so renumbering an enum changes
    // what existing cases ask for. The cursor must be present even for the first page: null reads
    // as an empty optional, but a missing key fails the case.
    co_return PageSummary(co_await Channels::GetVideos(id, Arg<QString>(args, "channelLogin"),
                                                        static_cast<VideoSort>(Arg<int>(args, "sort")),
                                                        static_cast<VideoTypes>(Arg<int>(args, "type")),
                                                        Arg<std::optional<QString>>(args, "cursor")));
});

const GqlCases::Register clips("Channels.GetClips", [](Value args, QString id) -> GqlCases::Result {
    co_return PageSummary(co_await Channels::GetClips(id, Arg<QString>(args, "login"),
                                                       static_cast<TimeRanges>(Arg<int>(args, "filter")),
                                                       Arg<std::optional<QString>>(args, "cursor")));
});

const GqlCases::Register panels("Channels.GetPanels", [](Value args, QString id) -> GqlCases::Result {
    // As with page ids, a channel without panels gives [].
    Value out = Value::array();
    for (const Channels::Panel& panel : co_await Channels::GetPanels(id, Arg<QString>(args, "id")))
        out.push_back({{"Id", Text(panel.Id)}, {"Type", Text(panel.Type)}, {"Title", Text(panel.Title)}});
    co_return out;
});

const GqlCases::Register followers("Channels.GetFollowers", [](Value args, QString id) -> GqlCases::Result {
    co_return PageSummary(
        co_await Channels::GetFollowers(id, Arg<QString>(args, "login"), Arg<std::optional<QString>>(args, "cursor")));
});

const GqlCases::Register follows("Channels.GetFollows", [](Value args, QString id) -> GqlCases::Result {
    co_return PageSummary(
        co_await Channels::GetFollows(id, Arg<QString>(args, "login"), Arg<std::optional<QString>>(args, "cursor")));
});

const GqlCases::Register checkFollowed("Channels.CheckFollowed", [](Value args, QString id) -> GqlCases::Result {
    co_return Value(co_await Channels::CheckFollowed(id, Arg<QString>(args, "channelLogin")));
});

const GqlCases::Register follow("Channels.Follow", [](Value args, QString id) -> GqlCases::Result {
    co_await Channels::Follow(Arg<QString>(args, "channelId"), id);
    co_return Value();
});

const GqlCases::Register unfollow("Channels.Unfollow", [](Value args, QString id) -> GqlCases::Result {
    co_await Channels::Unfollow(Arg<QString>(args, "channelId"), id);
    co_return Value();
});

const GqlCases::Register dropsSettings("Channels.GetDropsSettings", [](Value args, QString id) -> GqlCases::Result {
    const auto user = co_await Channels::GetDropsSettings(Arg<QString>(args, "channelLogin"), id);
    // A user without a Stream reads as false, the same as a stream with drops switched off, so a
    // case that must tell the two apart needs another field.
    co_return Value{{"Login", Text(user->Login)},
                    {"IsStreamDropsEnabled", user->Stream && user->Stream->IsStreamDropsEnabled},
                    {"LastBroadcast", user->LastBroadcast}};
});

const GqlCases::Register viewedVideo("Channels.UpdateUserViewedVideo", [](Value args, QString id) -> GqlCases::Result {
    // position is read as a 64-bit integer, so the case file gives it as a number and not as text.
    co_await Channels::UpdateUserViewedVideo(Arg<QString>(args, "userId"), Arg<qint64>(args, "position"),
                                             Arg<QString>(args, "videoId"), Arg<QString>(args, "videoType"), id);
    co_return Value();
});

// ---- Outcomes of replies -----------------------------------------------------------------------
// One file per case in tests/fixtures/gql-outcomes/: the replies of the stand-in service (by
// operation name, inline or a fixture name) and the result or failure they must give. The
// request bodies are checked by the body cases.

class GqlOutcomeTest : public ::testing::TestWithParam<std::string> {
protected:
    // TearDown also runs when an ASSERT leaves the test body early, so the override cannot leak
    // into the next test. The fake is local to that body and already gone by then, but nothing
    // sends a request in between.
    void TearDown() override { AppConfig::ClearOverride(); }
};

TEST_P(GqlOutcomeTest, RepliesGiveTheExpectedResultOrFailure)
{
    const Value testCase = JsonCases::ReadCase(CorvaneTest::CasePath(QStringLiteral("gql-outcomes"), GetParam()));
    ASSERT_TRUE(testCase.contains("replies")) << "a case needs replies";
    // The order matters: the configuration patch comes from this fake, and both the override and
    // the replies have to be in place before RunCall sends its request.
    FakeGqlService fake(CorvaneTest::FixturesDir(QStringLiteral("gql")));
    AppConfig::Override(fake.ConfigPatch());
    GqlCases::AnswerReplies(fake, testCase);

    const auto [result, error] = GqlCases::RunCall(testCase, clientId);

    if (testCase.contains("error")) {
        // When the call succeeds although a failure was expected, error is empty and "(no
        // failure)" shows up in the mismatch message.
        EXPECT_EQ(error.value_or("(no failure)"), testCase.at("error").get<std::string>()) << testCase.at("case");
    } else {
        // *error is read only when the assertion fails, and RunCall has then set it, since an
        // outcome holds either a result or an error.
        ASSERT_TRUE(result.has_value()) << "the call failed: " << *error;
        // A case must have "error" or "result": with neither, at("result") throws and the test
        // fails. Comparing as a bool lets the message print both values through Json::Dump.
        EXPECT_TRUE(*result == testCase.at("result"))
            << testCase.at("case") << "\nexpected " << Json::Dump(testCase.at("result")) << "\n     got " << Json::Dump(*result);
    }
}

// Each name that CaseNames gives for the folder becomes one test, so adding a case needs no change
// here.
INSTANTIATE_TEST_SUITE_P(Cases, GqlOutcomeTest, ::testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("gql-outcomes"))),
                         CorvaneTest::CaseTestName);

// ---- Against the stand-in service --------------------------------------------------------------

class GqlChannelsTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the server already has its address
    // although fake is declared further down. The second patch points staticRoot at the same
    // server, so the settings document is fetched from it as well.
    GqlChannelsTest()
    {
        AppConfig::Override(fake.ConfigPatch());
        AppConfig::Override({{"service", {{"staticRoot", fake.Server().BaseUrl().toString().toStdString()}}}});
    }
    // Runs before the fake is destroyed, so the configuration stops naming the server while it
    // still exists. The stored token is removed because the settings outlive the fixture, and a
    // later test would otherwise start signed in.
    ~GqlChannelsTest() override
    {
        AppConfig::ClearOverride();
        Platform::ApplicationData::LocalSettings().Remove(napis::Authentications::auth_key);
    }

    // The variables of the newest operation. At least one operation must have been recorded,
    // because back() needs a non-empty list.
    Value LastVariables() { return fake.Router().Operations().back().at("variables"); }

    FakeGqlService fake{CorvaneTest::FixturesDir(QStringLiteral("gql"))};
};

TEST_F(GqlChannelsTest, VideoListsSendEachSortAndBroadcastTypeAsTheirWord)
{
    fake.AnswerFixture(QStringLiteral("FilterableVideoTower_Videos"));
    // The expected words are JSON values so that a row can ask for null. at() throws on a missing
    // key, so such a row demands that the field is sent as null, not merely left out.
    struct Case {
        VideoSort sort;
        VideoTypes type;
        Value videoSort;
        Value broadcastType;
    };
    // The last row casts 7 and 9, which have no word: the sort goes out as an empty text and the
    // type as null, the same null that VideoTypes::All sends.
    const Case cases[] = {
        {VideoSort::Views, VideoTypes::All, "VIEWS", nullptr},
        {VideoSort::Recent, VideoTypes::PastPremierers, "TIME", "PAST_PREMIERE"},
        {VideoSort::Views, VideoTypes::PastBroadcasts, "VIEWS", "ARCHIVE"},
        {VideoSort::Views, VideoTypes::Highlights, "VIEWS", "HIGHLIGHT"},
        {VideoSort::Views, VideoTypes::Uploads, "VIEWS", "UPLOAD"},
        {static_cast<VideoSort>(7), static_cast<VideoTypes>(9), "", nullptr},
    };
    for (const Case& c : cases) {
        CorvaneTest::Run(Channels::GetVideos(clientId, QStringLiteral("rivenstone"), c.sort, c.type, std::nullopt));
        EXPECT_EQ(LastVariables().at("videoSort"), c.videoSort) << c.videoSort;
        EXPECT_EQ(LastVariables().at("broadcastType"), c.broadcastType) << c.broadcastType;
    }
}

TEST_F(GqlChannelsTest, ClipListsSendEachPeriodAsItsWord)
{
    fake.AnswerFixture(QStringLiteral("ClipsCards__User"));
    // The cast 5 has no word either and is sent as {"filter": ""}, so the filter key is there for
    // each value.
    const std::pair<TimeRanges, const char*> cases[] = {
        {TimeRanges::Trending, "TRENDING"}, {TimeRanges::_24h, "LAST_DAY"},   {TimeRanges::_7d, "LAST_WEEK"},
        {TimeRanges::_30d, "LAST_MONTH"},   {TimeRanges::All, "ALL_TIME"},    {static_cast<TimeRanges>(5), ""},
    };
    for (const auto& [filter, word] : cases) {
        CorvaneTest::Run(Channels::GetClips(clientId, QStringLiteral("rivenstone"), filter, std::nullopt));
        // Compares the whole criteria object, so an additional key would fail the test as well as
        // a wrong word.
        EXPECT_EQ(LastVariables().at("criteria"), Value({{"filter", word}})) << word;
    }
}

TEST_F(GqlChannelsTest, DropsSettingsSayWhetherTheViewerIsSignedIn)
{
    fake.AnswerFixture(QStringLiteral("Drops_ChannelDrops_User"));
    CorvaneTest::Run(Channels::GetDropsSettings(QStringLiteral("rivenstone"), clientId));
    // Nothing has stored a token yet. This first half depends on earlier tests having removed
    // theirs.
    EXPECT_EQ(LastVariables().at("isLoggedIn"), false);

    // The token is stored encrypted, as the request code expects to find it. The header check
    // below sees the plain "t0ken" again, which shows that the stored value was decrypted on the
    // way. Storing it between two otherwise equal calls also shows that the sign-in state is read
    // anew for each request.
    Platform::ApplicationData::LocalSettings().Insert(
        napis::Authentications::auth_key,
        *Quillet::Encryptions::EncrytionsWithKey::Encrypt(QStringLiteral("t0ken"), Corvane::Shared::TokenKey::Get(), true));
    CorvaneTest::Run(Channels::GetDropsSettings(QStringLiteral("rivenstone"), clientId));
    EXPECT_EQ(LastVariables().at("isLoggedIn"), true);
    EXPECT_EQ(fake.Server().LastRequest().Header("Authorization"), "OAuth t0ken");
}

// ---- The event collector -----------------------------------------------------------------------

TEST_F(GqlChannelsTest, TheCollectorAddressIsTheSettingsDocumentsSpadeUrlWhenItIsSafe)
{
    const QString local = fake.Server().BaseUrl().toString() + QStringLiteral("/spade");
    struct Case {
        QByteArray document;
        std::optional<QString> address;
    };
    // The first row shows that surrounding spaces and the escaped tab are trimmed. A wrong scheme,
    // an empty text, a number, a nested key or no key at all gives no address instead of an
    // exception. The last row contains the key's name but is not JSON, so the document has to be
    // parsed and not merely searched for text.
    const Case cases[] = {
        {R"({"spade_url":"  https://spade.example/track \t","other":1})", QStringLiteral("https://spade.example/track")},
        {R"({"spade_url":")" + local.toUtf8() + R"("})", local},
        {R"({"spade_url":"http://spade.example/track"})", std::nullopt},
        {R"({"spade_url":"file:///etc/passwd"})", std::nullopt},
        {R"({"spade_url":""})", std::nullopt},
        {R"({"spade_url":42})", std::nullopt},
        {R"({"nested":{"spade_url":"https://spade.example/x"}})", std::nullopt},
        {R"({"settings":true})", std::nullopt},
        {R"(<html>"spade_url": "https://spade.example/x"</html>)", std::nullopt},
    };
    for (const Case& c : cases) {
        // Routing the same path again replaces the reply, so each pass reads its own document. The
        // handler copies the document because the fake belongs to the fixture and outlives the
        // local table.
        fake.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"),
                            [document = c.document](const RecordedRequest&) { return FakeResponse::Json(document, 200); });
        EXPECT_EQ(CorvaneTest::Run(Channels::GetSpadeUrl()), c.address) << c.document.toStdString();
    }
    const RecordedRequest request = fake.Server().LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.Header("user-agent"), HttpHelper::UserAgent.toUtf8());
    EXPECT_EQ(request.Header("X-Device-Id"), HttpHelper::GetDeviceId().toUtf8());
}

TEST_F(GqlChannelsTest, TheSettingsDocumentIsReadWhateverItsStatus)
{
    // The body decides, not the status: a 500 with a usable document gives the address, while the
    // 404 below gives none because its text is not JSON.
    fake.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"), [](const RecordedRequest&) {
        return FakeResponse::Json(R"({"spade_url":"https://spade.example/track"})", 500);
    });
    EXPECT_EQ(CorvaneTest::Run(Channels::GetSpadeUrl()), QStringLiteral("https://spade.example/track"));
    fake.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"), [](const RecordedRequest&) {
        return FakeResponse::Text("Not Found", 404);
    });
    EXPECT_EQ(CorvaneTest::Run(Channels::GetSpadeUrl()), std::nullopt);
}

TEST_F(GqlChannelsTest, AMinuteWatchedEventIsPostedAsOneBase64FormField)
{
    fake.Server().Route("POST", QStringLiteral("/spade"), [](const RecordedRequest&) { return FakeResponse::Text("1"); });
    GplData::Models::TwitchLogEvent event;
    event.Event = QStringLiteral("minute-watched");
    event.Properties.Channel = QStringLiteral("rivenstone");
    // Holds a two-byte letter, the line separator U+2028 and "?>>", so the round trip covers more
    // than ASCII. When the three bytes of "?>>" start a Base64 group they encode as "Pz4+", which
    // is how a plus sign can get into the field.
    event.Properties.Game = QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\xA8 ?>>");

    CorvaneTest::Run(Channels::LogMinuteWatch(fake.Server().BaseUrl().toString() + QStringLiteral("/spade"), event));

    const RecordedRequest request = fake.Server().LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("User-Agent"), HttpHelper::UserAgent.toUtf8());
    // The collector is not the GraphQL service, so neither the token nor the client id may go to
    // it.
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_FALSE(request.HasHeader("Client-ID"));
    ASSERT_TRUE(request.body.startsWith("data=")) << request.body.toStdString();
    // Drops the five characters of "data=", which the assertion above has made sure are there.
    // What is left must hold no "&", since that would begin a second form field.
    const QByteArray field = request.body.mid(5);
    // Base64's "+", "/" and "=" travel percent-encoded.
    EXPECT_FALSE(field.contains('&') || field.contains('+') || field.contains('/') || field.contains('='));
    // The check above would also pass for Base64 that happened to contain none of these
    // characters. Finding at least one escape shows that the encoding really took place.
    EXPECT_TRUE(field.contains("%2B") || field.contains("%2F") || field.contains("%3D"));
    // Undoes the two encodings in reverse order, percent-encoding first. With the abort option a
    // stray character gives an empty array instead of being skipped, so a damaged field cannot be
    // read as valid text.
    const QByteArray json = QByteArray::fromBase64(QByteArray::fromPercentEncoding(field), QByteArray::AbortOnBase64DecodingErrors);
    const Value sent = Json::ParseText(json.toStdString());
    EXPECT_EQ(sent, Json::ToJson(event));
    // These keys are spelled out because the comparison above takes its expected value from ToJson
    // and would still hold if ToJson wrote a key under another name.
    EXPECT_EQ(sent.at("event"), "minute-watched");
    EXPECT_EQ(sent.at("properties").at("game"), event.Properties.Game.toStdString());
}

TEST_F(GqlChannelsTest, NoEventIsSentToAnAddressThatIsNoCollector)
{
    const QString port = QString::number(fake.Server().Port());
    for (const QString& address : {QString(), QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/spade"),
                                   QStringLiteral("file:///tmp/spade"), QStringLiteral("127.0.0.1:") + port}) {
        // The call must end normally: an exception would leave the test here. A refused address is
        // therefore silently ignored and not reported to the caller.
        CorvaneTest::Run(Channels::LogMinuteWatch(address, Value::object()));
        EXPECT_TRUE(fake.Server().Requests().isEmpty()) << address.toStdString();
    }
}

TEST(GqlTelemetryTest, PropertiesWriteEveryMemberWithTheBrowserDefaults)
{
    AppConfig::Override({{"service", {{"webDomain", "stream.example"}, {"webRoot", "https://www.stream.example"}}}});
    const Value properties = Json::ToJson(GplData::Models::Properties());
    AppConfig::ClearOverride();

    // The number of keys written, nulls included. Adding or removing a member of Properties means
    // changing this count too.
    EXPECT_EQ(properties.size(), 113u);
    // A nullptr row means that the key is written with a null: at() would throw if the key were
    // left out.
    const std::pair<const char*, Value> defaults[] = {
        {"mse_support", true}, {"autoplayed", true}, {"chat_visible", true}, {"collapse_left", true},
        {"collapse_right", false}, {"referrer", ""}, {"referrer_url", ""}, {"device_id", nullptr},
        {"staff", nullptr}, {"minutes_logged", 0}, {"vid_height", 720}, {"volume", 0.5},
        {"domain", "stream.example"}, {"host", "www.stream.example"}, {"preferred_language", "en-US"},
        {"browser", "5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                    "Chrome/80.0.3987.132 Safari/537.36 Edg/80.0.361.66"},
        {"user_agent", HttpHelper::UserAgent.toStdString()},
    };
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(properties.at(key), value) << key;

    // Doubles keep their fraction on the wire.
    const std::string text = Json::Dump(properties);
    // The text is searched because 1 and 1.0 are equal when compared as JSON numbers. The comma
    // after "batch_time":0 rules out 0.0, so that member has to be written as an integer.
    for (const char* written : {R"("playback_rate":1.0)", R"("client_time":0.0)", R"("video_buffer_size":3.164444)",
                                R"("batch_time":0,)"})
        EXPECT_NE(text.find(written), std::string::npos) << written;
}

// ---- Session cookie ----------------------------------------------------------------------------

TEST_F(GqlChannelsTest, TheSessionIdIsTakenFromTheLastCookieThatCarriesIt)
{
    // Two of the three cookies carry the id, with another one between them. The later one wins,
    // and its value ends before the semicolon, giving "8f2c41".
    fake.Server().Route("GET", QStringLiteral("/"), [](const RecordedRequest&) {
        return FakeResponse::Text("<html></html>")
            .WithHeader("Set-Cookie", "server_session_id=first; Path=/")
            .WithHeader("Set-Cookie", "unique_id=abc; Path=/")
            .WithHeader("Set-Cookie", "server_session_id=8f2c41;");
    });
    CorvaneTest::Run(Channels::InitTwitchSettings(fake.Server().BaseUrl().toString() + QStringLiteral("/")));
    EXPECT_EQ(Gql::ServerSessionId, QStringLiteral("8f2c41"));

    // A reply without the cookie is a failure, but it must leave the id from the earlier reply in
    // place.
    fake.Server().Route("GET", QStringLiteral("/"), [](const RecordedRequest&) { return FakeResponse::Text("<html></html>"); });
    EXPECT_THROW(CorvaneTest::Run(Channels::InitTwitchSettings(fake.Server().BaseUrl().toString() + QStringLiteral("/"))),
                 std::runtime_error);
    EXPECT_EQ(Gql::ServerSessionId, QStringLiteral("8f2c41"));
    // An address that is not http fails with a different type: invalid_argument is a logic_error,
    // so a handler for runtime_error does not catch it.
    EXPECT_THROW(CorvaneTest::Run(Channels::InitTwitchSettings(QStringLiteral("file:///etc/hostname"))),
                 std::invalid_argument);
    // The id is global and the fixture does not reset it. The checks above are EXPECTs, which
    // carry on after a failure, so a failed one does not skip this line.
    Gql::ServerSessionId.reset();
}

} // namespace
