/*
 * Checks the way from a playback token to the media: reading tokens, building playlist addresses,
 * parsing master playlists into `StreamSource` entries and picking storyboard sheets. The first
 * half hands text to the parsers, much of it from JSON fixtures that `LoadCases` turns into one
 * test per file. The second half overrides the configuration so that requests go to a fake HLS
 * service, and compares what that service recorded. `PlaybackStream` adds media made by ffmpeg and
 * follows a stream from master playlist to variant playlist to segment.
 */
#include "Config/AppConfig.h"
#include "GplData/Models/CToken.h"
#include "GplData/Models/ManifestInfo.h"
#include "HttpHelper.h"
#include "Json/Json.h"
#include "M3u8Parser.h"
#include "Md5Helper.h"
#include "napis/Channels.h"
#include "napis/Exceptions/TwitchException.h"
#include "napis/Models/ChannelToken.h"
#include "napis/Models/SeekPreview.h"

#include "FakeHlsService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace Channels = CorvaneApi::napis::Channels;
namespace HttpHelper = CorvaneApi::HttpHelper;
namespace Json = CorvaneApi::Json;
namespace M3u8Parser = CorvaneApi::M3u8Parser;
using Corvane::Shared::AppConfig;
using CorvaneApi::napis::Exceptions::TwitchException;
using CorvaneFakes::FakeHlsService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneApi::StreamSource;
using CorvaneApi::GplData::Models::CToken;
using CorvaneApi::GplData::Models::ManifestInfo;
using CorvaneApi::napis::Models::ChannelToken;
using CorvaneApi::napis::Models::SeekPreview;

namespace {

// One fixture file as a test parameter: `name` becomes part of the test's name, `data` is the
// parsed content whose keys each suite reads for itself.
struct FixtureCase {
    std::string name;
    Json::Value data;
};

// Every JSON file of tests/fixtures/<area>, in name order.
std::vector<FixtureCase> LoadCases(const QString& area)
{
    // Runs while the parameterized tests are being generated, before any of them starts. A file
    // that cannot be opened or parsed throws at that point, so it cannot pass for a case that does
    // not exist.
    std::vector<FixtureCase> cases;
    const QDir dir(CorvaneTest::FixturesDir(area));
    for (const QString& fileName : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read fixture " + fileName.toStdString());
        // GoogleTest accepts letters, digits and underscores in a name: "no-final-line.json"
        // becomes `no_final_line`. Only dashes are replaced, so file names must not hold spaces or
        // further dots.
        std::string name = QFileInfo(fileName).completeBaseName().toStdString();
        for (char& c : name) {
            if (c == '-')
                c = '_';
        }
        cases.push_back({name, Json::ParseText(file.readAll().toStdString())});
    }
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `FixtureCase`. Without it, a failing case would be printed as raw bytes.
void PrintTo(const FixtureCase& fixture, std::ostream* os)
{
    *os << fixture.name;
}

std::string CaseName(const testing::TestParamInfo<FixtureCase>& info)
{
    return info.param.name;
}

// Throws when the value is not a string, so a mistyped fixture fails instead of being compared as
// empty text.
QString Text(const Json::Value& j)
{
    return QString::fromStdString(j.get<std::string>());
}

// Sets the user's locale for the life of the object (Qt's default locale and the C library's),
// and puts the earlier one back.
class UserLocale {
public:
    // `setlocale` with a null name only asks for the current one. The text it points to may be
    // overwritten by the next call, so it is copied into a string before the body changes
    // anything.
    explicit UserLocale(const std::string& name)
        : previousQt_(QLocale()), previousC_(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        // "de_DE" becomes "de_DE.UTF-8" for the C library. If that locale is not installed, the
        // call returns null and leaves the C locale as it was, while Qt's default has still
        // changed.
        std::setlocale(LC_ALL, (name + ".UTF-8").c_str());
    }
    ~UserLocale()
    {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }

private:
    QLocale previousQt_;
    std::string previousC_;
};

// The playlist text of a case: its lines joined by the case's line end, with or without a final one.
QString PlaylistText(const Json::Value& data)
{
    const std::string lineEnd = data.value("lineEnd", std::string("\n"));
    std::string text;
    for (const auto& line : data.at("lines"))
        text += line.get<std::string>() + lineEnd;
    // Each line got an end above, so the last one is cut off again: "a" and "b" with "\r\n" give 6
    // characters, then 4. The check for empty text keeps the subtraction from wrapping around in a
    // case without lines.
    if (!data.value("finalLineEnd", true) && !text.empty())
        text.resize(text.size() - lineEnd.size());
    return QString::fromStdString(text);
}

// A fixture states only what a variant carries: numbers it leaves out must be zero in the result.
// `Quality` and `URL` are required, since `at` throws without them.
void ExpectSource(const StreamSource& actual, const Json::Value& expected, size_t index)
{
    SCOPED_TRACE("variant " + std::to_string(index) + ": " + expected.dump());
    EXPECT_EQ(actual.Quality, Text(expected.at("Quality")));
    EXPECT_EQ(actual.URL, Text(expected.at("URL")));
    EXPECT_DOUBLE_EQ(actual.Bandwidth, expected.value("Bandwidth", 0.0));
    EXPECT_EQ(actual.Width, expected.value("Width", 0));
    EXPECT_EQ(actual.Height, expected.value("Height", 0));
    EXPECT_DOUBLE_EQ(actual.FrameRate, expected.value("FrameRate", 0.0));
    const auto codecs = expected.find("Codecs");
    // Null and absent both mean that no codecs are expected. The streamed text is evaluated only
    // if the check fails, so the optional is dereferenced only when it holds a value.
    if (codecs == expected.end() || codecs->is_null())
        EXPECT_FALSE(actual.Codecs.has_value()) << actual.Codecs->toStdString();
    else
        EXPECT_EQ(actual.Codecs, std::optional<QString>(Text(*codecs)));
}

} // namespace

// ---- Variants of master playlists ------------------------------------------------------------

class PlaylistVariants : public testing::TestWithParam<FixtureCase> {};

// Builds the playlist text, parses it with the overload the fixture names and compares the
// variants in order. A fixture with a `manifest` has the session attributes of the same text
// checked too.
TEST_P(PlaylistVariants, ParseAsListed)
{
    const Json::Value& data = GetParam().data;
    // Kept in an optional outside the `if`, so the locale stays in force for the parse and is put
    // back when the test ends. Under a decimal comma, a number reader that follows the locale
    // would stop "29.97" at 29.
    std::optional<UserLocale> locale;
    if (data.contains("locale"))
        locale.emplace(data.at("locale").get<std::string>());

    const QString text = PlaylistText(data);
    // Any value other than "live" selects the video overload. A fixture without an address passes
    // an empty URL.
    const bool live = data.at("overload") == "live";
    const QUrl address = data.contains("address") ? QUrl(Text(data.at("address"))) : QUrl();
    const QList<StreamSource> sources =
        live ? M3u8Parser::ParseLiveVariants(text, address) : M3u8Parser::ParseVideoVariants(text, address);

    const Json::Value& expected = data.at("expected");
    // Fatal on purpose: the loop below indexes both lists by the same position.
    ASSERT_EQ(static_cast<size_t>(sources.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectSource(sources[static_cast<qsizetype>(i)], expected[i], i);

    if (const auto manifest = data.find("manifest"); manifest != data.end()) {
        const ManifestInfo info = ManifestInfo::ParseInfo(text);
        // Pairs each fixture key with a pointer into `info`, which lives to the end of this block.
        // Since the loop goes through the whole table, an attribute that the fixture does not list
        // has to be absent from the result.
        const std::pair<const char*, const std::optional<QString>*> members[] = {
            {"Node", &info.Node},
            {"ManifestNodeType", &info.ManifestNodeType},
            {"ManifestNode", &info.ManifestNode},
            {"TransCodeStack", &info.TransCodeStack},
            {"ServingId", &info.ServingId},
            {"Cluster", &info.Cluster},
            {"Abs", &info.Abs},
            {"VideoSessionId", &info.VideoSessionId},
            {"BroadcastId", &info.BroadcastId},
            {"ManifestCluster", &info.ManifestCluster},
            {"Origin", &info.Origin},
        };
        for (const auto& [key, value] : members) {
            SCOPED_TRACE(key);
            if (manifest->contains(key))
                EXPECT_EQ(*value, std::optional<QString>(Text(manifest->at(key))));
            else
                EXPECT_FALSE(value->has_value()) << value->value().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlaylistVariants,
                         testing::ValuesIn(LoadCases(QStringLiteral("playlists/variants"))), CaseName);

// The parameterized cases run as `Fixtures/PlaylistVariants`, so this plain test can use the bare
// suite name.
TEST(PlaylistVariants, AutomaticEntryStandsForTheMasterPlaylist)
{
    const StreamSource automatic = M3u8Parser::AutoEntry(QStringLiteral("https://usher.example.net/vod/1.m3u8"));
    EXPECT_EQ(automatic.Quality, "Auto");
    EXPECT_EQ(automatic.URL, "https://usher.example.net/vod/1.m3u8");
    // The height of -1 tells this entry from a parsed variant without a known height, which has 0.
    EXPECT_EQ(automatic.Height, -1);
    EXPECT_EQ(automatic.Width, 0);
    EXPECT_DOUBLE_EQ(automatic.Bandwidth, 0);
    EXPECT_FALSE(automatic.Codecs.has_value());
}

TEST(ManifestInfoParse, LaterAttributesReplaceEarlierOnesAndEmptyValuesAreKept)
{
    // Attributes count whichever tag they stand in, and their names are case-sensitive: NODE goes
    // from "first" to "second", while `node` changes nothing. MANIFEST-NODE is not mistaken for
    // NODE. An empty CLUSTER is present with empty text, unlike MANIFEST-NODE-TYPE, which does not
    // occur and has no value.
    const ManifestInfo info = ManifestInfo::ParseInfo(QStringLiteral(
        "#EXT-X-TWITCH-INFO:NODE=\"first\",CLUSTER=\"\",MANIFEST-NODE=\"m\"\n#EXT-X-OTHER:NODE=\"second\",node=\"lower\"\n"));
    EXPECT_EQ(info.Node, std::optional<QString>("second"));
    ASSERT_TRUE(info.Cluster.has_value());
    EXPECT_TRUE(info.Cluster->isEmpty());
    EXPECT_EQ(info.ManifestNode, std::optional<QString>("m"));
    EXPECT_FALSE(info.ManifestNodeType.has_value());
}

// ---- Tokens ----------------------------------------------------------------------------------

TEST(PlaybackTokens, ChannelTokenTextReadsAsPlaybackRights)
{
    // The token is JSON held inside a JSON string, hence the escaped quotes. It takes two parses:
    // this one yields the token as plain text, and the one below reads the rights out of that
    // text. The adjacent raw literals join into one document.
    const auto token = Json::Parse<ChannelToken>(
        R"({"token":"{\"adblock\":false,\"authorization\":{\"forbidden\":false,\"reason\":\"\"},\"blackout_enabled\":false,)"
        R"(\"channel\":\"somechannel\",\"channel_id\":123456789,\"chansub\":{\"restricted_bitrates\":[],\"view_until\":1924905600},)"
        R"(\"ci_gb\":false,\"geoblock_reason\":\"\",\"device_id\":null,\"expires\":1700001200,\"extended_history_allowed\":false,)"
        R"(\"game\":\"\",\"hide_ads\":false,\"https_required\":true,\"mature\":false,\"partner\":false,\"platform\":\"web\",)"
        R"(\"player_type\":\"site\",\"private\":{\"allowed_to_view\":true},\"privileged\":false,\"role\":\"\",)"
        R"(\"server_ads\":true,\"show_ads\":true,\"subscriber\":true,\"turbo\":false,\"user_id\":987654321,)"
        R"(\"user_ip\":\"203.0.113.7\",\"version\":2}","sig":"0123456789abcdef0123456789abcdef01234567","mobile_restricted":false})");
    EXPECT_EQ(token.sig, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_FALSE(token.mobile_restricted);

    const auto rights = Json::Parse<CToken>(token.token.toStdString());
    EXPECT_EQ(rights.Channel, "somechannel");
    EXPECT_EQ(rights.ChannelId, 123456789);
    EXPECT_EQ(rights.Expires, 1700001200);
    EXPECT_EQ(rights.UserId, 987654321);
    EXPECT_EQ(rights.Version, 2);
    EXPECT_TRUE(rights.Subscriber);
    EXPECT_FALSE(rights.Turbo);
    EXPECT_TRUE(rights.HttpsRequired);
    EXPECT_TRUE(rights.DeviceId.isNull());
    EXPECT_EQ(rights.Platform, "web");
    EXPECT_EQ(rights.UserIp, "203.0.113.7");
    // The nested objects may be empty, so all three are checked before they are dereferenced.
    ASSERT_TRUE(rights.Authorization && rights.Chansub && rights.Private);
    EXPECT_FALSE(rights.Authorization->Forbidden);
    EXPECT_EQ(rights.Chansub->ViewUntil, 1924905600);
    EXPECT_TRUE(rights.Private->AllowedToView);
}

TEST(PlaybackTokens, ReplyWithoutTheTokenKeysGivesAnEmptyToken)
{
    // Missing keys are no parse error: an error reply in JSON reads as a token with null strings.
    // Parsing alone thus cannot reveal a refusal, and the token requests have to fail by status,
    // as a later test checks. Text that is not JSON does throw.
    const auto token = Json::Parse<ChannelToken>(R"({"error":"Not Found","status":404,"message":"gone"})");
    EXPECT_TRUE(token.token.isNull());
    EXPECT_TRUE(token.sig.isNull());
    EXPECT_FALSE(token.mobile_restricted);
    EXPECT_THROW(Json::Parse<ChannelToken>("<html>busy</html>"), Json::JsonError);
}

// ---- Storyboard previews ---------------------------------------------------------------------

class StoryboardPreviews : public testing::TestWithParam<FixtureCase> {};

// Each fixture gives a time, a set of boards and the quality wanted, and expects the sheet's
// address together with the position of the cell within it.
TEST_P(StoryboardPreviews, PickSheetAndCell)
{
    const Json::Value& data = GetParam().data;
    const auto boards = Json::FromJson<QList<SeekPreview>>(data.at("storyboards"));
    const auto preview = SeekPreview::GetPreview(data.at("time").get<double>(), boards, Text(data.at("seekUrl")),
                                                 data.at("highQuality").get<bool>());
    const Json::Value& expected = data.at("expected");
    // A null expectation means that there is no preview to show. The test ends here because the
    // checks below dereference the result.
    if (expected.is_null()) {
        EXPECT_FALSE(preview.has_value()) << preview->Url.toStdString();
        return;
    }
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->Url, Text(expected.at("Url")));
    EXPECT_DOUBLE_EQ(preview->Position.x(), expected.at("X").get<double>());
    EXPECT_DOUBLE_EQ(preview->Position.y(), expected.at("Y").get<double>());
    EXPECT_EQ(preview->Data.Quality, Text(expected.at("Quality")));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StoryboardPreviews,
                         testing::ValuesIn(LoadCases(QStringLiteral("playlists/previews"))), CaseName);


// ---- Against the stand-in playback service ---------------------------------------------------

namespace {

const QString kClientId = QStringLiteral("test-client-id-0123456789");
using Headers = QList<QPair<QByteArray, QByteArray>>;

// The headers this program sets, in the order sent; the network layer's own defaults are left out.
Headers OurHeaders(const RecordedRequest& request)
{
    Headers ours;
    for (const auto& [name, value] : request.headers) {
        // Qt sends "Mozilla/5.0" when a request sets no user agent, so only that exact value is
        // ignored; a user agent set by the program is kept.
        const bool layerDefault = (name.compare("User-Agent", Qt::CaseInsensitive) == 0 && value == "Mozilla/5.0")
                                  || name.compare("Accept-Language", Qt::CaseInsensitive) == 0;
        // Only these names are reported, so that `Host`, `Connection` and the like do not disturb
        // comparisons. A header newly set by the program has to be added here to be compared. The
        // names are matched without regard to case but returned as received.
        for (const char* known : {"User-Agent", "Authorization", "Client-ID", "X-Device-Id", "Content-Type"}) {
            if (name.compare(known, Qt::CaseInsensitive) == 0 && !layerDefault)
                ours.push_back({name, value});
        }
    }
    return ours;
}

// Status 0 with an empty body stands for a request that did not finish in time.
struct Fetched {
    int status = 0;
    QByteArray body;
};

// A GET with nothing of the program's own, for the media files.
Fetched FetchBytes(const QUrl& url)
{
    // The manager is the reply's parent. Declared first, it is destroyed last, so the reply is
    // deleted by its own pointer and has left the manager by the time that goes.
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    if (!CorvaneFakes::WaitUntil([&] { return reply->isFinished(); }, 10000)) {
        reply->abort();
        return {};
    }
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// The first media segment a variant playlist lists, as an absolute address.
QUrl FirstSegment(const QString& variantUrl, const QString& variantPlaylist)
{
    for (const QString& line : variantPlaylist.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Blank lines and tags are skipped, and trimming also takes off the "\r" of a CRLF
        // playlist. A relative name is resolved against the playlist's address: seg0.ts listed in
        // /live/low/index.m3u8 gives /live/low/seg0.ts. A playlist without segments gives an empty
        // URL.
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
            return QUrl(variantUrl).resolved(QUrl(trimmed));
    }
    return {};
}

// The "p" value of an address, which is random.
int RandomPart(const QString& url)
{
    // The leading [?&] keeps a name that merely ends in "p" from matching, and the digits must
    // fill the whole value. The result is -1 without a match, which lies below both lower limits
    // used by the caller and so fails its range check.
    const auto match = QRegularExpression(QStringLiteral("[?&]p=(\\d+)(&|$)")).match(url);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// Points the program at the fake service for one test. The override is cleared in `TearDown`,
// while `service` still exists, so that no later test is left with the address of a server that
// has gone.
class PlaybackService : public testing::Test {
protected:
    void SetUp() override { AppConfig::Override(service.ConfigPatch()); }
    void TearDown() override { AppConfig::ClearOverride(); }

    FakeHlsService service;
};

class PlaylistAddresses : public PlaybackService, public testing::WithParamInterface<FixtureCase> {};

// Live addresses are built from a token handed in, while video addresses make the program fetch
// the token itself. In both cases the result is compared with the fixture and then requested, so
// the service also has to accept it.
TEST_P(PlaylistAddresses, AreBuiltAsListedAndAcceptedByThePlaylistService)
{
    const Json::Value& data = GetParam().data;
    const FakeHlsService::Token issued{Text(data.at("token")), Text(data.at("sig"))};
    QString url;
    // Live addresses draw their random number from 1000000 upwards, video addresses from 0; both
    // end at 9999998.
    int lowest = 0;
    if (data.at("kind") == "live") {
        const QString login = Text(data.at("channel"));
        service.SetChannelToken(login, issued);
        ChannelToken token;
        token.token = issued.token;
        token.sig = issued.sig;
        url = Channels::GetChannelVideoUrl(login, Text(data.at("session")), token);
        lowest = 1000000;
    } else {
        // `servedAs` is the id the service knows and `videoId` the one the caller passes. They can
        // differ, as a leading "v" is dropped: "v404" is requested as 404.
        service.SetVideoToken(Text(data.at("servedAs")), issued);
        url = CorvaneTest::Run(Channels::GetSpecificVideoUrl(std::nullopt, Text(data.at("videoId")), kClientId));
        EXPECT_EQ(service.Api().LastRequest().target, QByteArray::fromStdString(data.at("expectedTokenTarget")));
    }

    // The random number is read back from the address and put in place of {p} in the expected
    // text, which allows an exact comparison of the rest. {root} stands for the base address of
    // the running server.
    const int random = RandomPart(url);
    EXPECT_GE(random, lowest) << url.toStdString();
    EXPECT_LE(random, 9999998);
    const QString root = service.Usher().BaseUrl().toString();
    QString expected = Text(data.at("expected"));
    expected.replace(QStringLiteral("{root}"), root).replace(QStringLiteral("{p}"), QString::number(random));
    EXPECT_EQ(url, expected);

    // The playlist service reads back the very token and signature it issued.
    const QString playlist = CorvaneTest::Run(HttpHelper::GetStringAsync(url));
    EXPECT_TRUE(playlist.startsWith(QStringLiteral("#EXTM3U"))) << playlist.toStdString();
    // What arrives must be the built address minus its root, character for character, so the
    // network layer has not changed the escaping on the way.
    EXPECT_EQ(service.Usher().LastRequest().target, url.mid(root.size()).toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlaylistAddresses,
                         testing::ValuesIn(LoadCases(QStringLiteral("playlists/addresses"))), CaseName);

TEST_F(PlaybackService, ChannelTokenRequestCarriesTheClientIdAndAnyAccountToken)
{
    // No account token leaves the parameter out, while an empty one sends it with no value. In the
    // last case "&", "=", "+" and the space have to be escaped, or the value would break up into
    // further parameters and the plus could be read as a space.
    const std::pair<std::optional<QString>, QByteArray> cases[] = {
        {std::nullopt, ""},
        {QString(""), "&oauth_token="},
        {QStringLiteral("abcdefghij0123456789klmnopqrst"), "&oauth_token=abcdefghij0123456789klmnopqrst"},
        {QStringLiteral("a&b=c+d e"), "&oauth_token=a%26b%3Dc%2Bd%20e"},
    };
    const FakeHlsService::Token issued = service.ChannelToken(QStringLiteral("somechannel"));
    for (const auto& [accountToken, suffix] : cases) {
        SCOPED_TRACE(suffix.toStdString());
        // Clearing the record for each case lets the check for a single request count this call
        // alone.
        service.Api().ClearRequests();
        const ChannelToken token =
            CorvaneTest::Run(Channels::GetChannelToken(accountToken, QStringLiteral("somechannel"), kClientId));
        ASSERT_EQ(service.Api().Requests().size(), 1);
        const RecordedRequest request = service.Api().LastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/api/channels/somechannel/access_token?need_https=true&platform=web"
                                  "&player_type=site&player_backend=mediaplayer"
                                      + suffix);
        // Order and spelling both matter here: the lists are compared pair by pair, and byte
        // arrays compare with regard to case.
        const Headers expectedHeaders{{"user-agent", HttpHelper::UserAgent.toUtf8()},
                                      {"Client-ID", kClientId.toUtf8()},
                                      {"X-Device-Id", HttpHelper::GetDeviceId().toUtf8()}};
        EXPECT_EQ(OurHeaders(request), expectedHeaders);
        EXPECT_EQ(token.token, issued.token);
        EXPECT_EQ(token.sig, issued.sig);
        EXPECT_FALSE(token.mobile_restricted);
        EXPECT_EQ(Json::Parse<CToken>(token.token.toStdString()).Channel, "somechannel");
    }
}

TEST_F(PlaybackService, RefusedTokenRequestsFailInsteadOfGivingAnEmptyToken)
{
    // The service wants a client id; without one it answers 400 with an error body.
    EXPECT_THROW(CorvaneTest::Run(Channels::GetChannelToken(std::nullopt, QStringLiteral("somechannel"), QString())),
                 TwitchException);
    // The caller passes "v404", but the route is registered under the bare number that ends up in
    // the path.
    service.Api().Route("GET", QStringLiteral("/api/vods/404/access_token"), [](const RecordedRequest&) {
        return FakeResponse::Json(R"({"error":"Not Found","status":404,"message":"Video 404 not found"})", 404);
    });
    // A try block rather than `EXPECT_THROW`, because the exception's status is checked as well.
    // An exception of another type is not caught here and fails the test.
    try {
        CorvaneTest::Run(Channels::GetSpecificVideoUrl(std::nullopt, QStringLiteral("v404"), kClientId));
        FAIL() << "a refused video token must fail";
    } catch (const TwitchException& e) {
        EXPECT_EQ(e.Status, 404);
    }
    // The status is 200, so the request itself counts as a success and the failure comes from
    // parsing. That is why the exception is a `JsonError` and not a `TwitchException`.
    service.Api().Route("GET", QStringLiteral("/api/channels/busy/access_token"), [](const RecordedRequest&) {
        return FakeResponse::Text("<html>try again</html>", 200, "text/html");
    });
    EXPECT_THROW(CorvaneTest::Run(Channels::GetChannelToken(std::nullopt, QStringLiteral("busy"), kClientId)),
                 Json::JsonError);
}

TEST_F(PlaybackService, TokenRequestsRefuseIdsThatAreSteps)
{
    // "." and ".." are steps in a path: resolving /api/vods/../access_token would lead to
    // /api/access_token, another endpoint. "v.." becomes ".." once the "v" is dropped, so the
    // check has to cover the id in its final form.
    for (const char* id : {".", "..", "v.."}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(CorvaneTest::Run(Channels::GetVideoToken(std::nullopt, QString::fromLatin1(id), kClientId)),
                     std::invalid_argument);
    }
    // An empty channel name is refused too, as it would leave an empty segment in the path.
    for (const char* id : {".", "..", ""}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(CorvaneTest::Run(Channels::GetChannelToken(std::nullopt, QString::fromLatin1(id), kClientId)),
                     std::invalid_argument);
    }
    // The ids have to be rejected before anything is sent.
    EXPECT_TRUE(service.Api().Requests().isEmpty());
}

TEST_F(PlaybackService, UnavailableVideoPlaylistGivesNoVariants)
{
    // The values x and y do not match the token issued for video 1 on the next line, so the
    // service refuses the playlist. The refusal gives an empty list instead of an exception.
    const QUrl refused = service.Usher().BaseUrl().resolved(QUrl(QStringLiteral("/vod/1.m3u8?nauth=x&nauthsig=y")));
    service.VideoToken(QStringLiteral("1"));
    EXPECT_TRUE(CorvaneTest::Run(HttpHelper::GetStreamSrcFromM3u8(refused)).isEmpty());
    EXPECT_EQ(service.Usher().LastRequest().target, "/vod/1.m3u8?nauth=x&nauthsig=y");

    // A dropped connection brings no HTTP status at all, yet it has to end in the same empty list
    // as a refusal.
    service.Usher().Route("GET", QStringLiteral("/vod/2.m3u8"), [](const RecordedRequest&) { return FakeResponse::Disconnect(); });
    const QUrl dropped = service.Usher().BaseUrl().resolved(QUrl(QStringLiteral("/vod/2.m3u8")));
    EXPECT_TRUE(CorvaneTest::Run(HttpHelper::GetStreamSrcFromM3u8(dropped)).isEmpty());

    // A successful reply without variants is a different matter: the automatic entry is still
    // added and points at the address that was fetched. One entry thus means "fetched, nothing
    // listed", and none means "not fetched".
    service.Usher().Route("GET", QStringLiteral("/vod/3.m3u8"), [](const RecordedRequest&) {
        return FakeResponse::Text("not a playlist at all");
    });
    const QUrl garbage = service.Usher().BaseUrl().resolved(QUrl(QStringLiteral("/vod/3.m3u8")));
    const QList<StreamSource> onlyAutomatic = CorvaneTest::Run(HttpHelper::GetStreamSrcFromM3u8(garbage));
    ASSERT_EQ(onlyAutomatic.size(), 1);
    EXPECT_EQ(onlyAutomatic[0].Quality, "Auto");
    EXPECT_EQ(onlyAutomatic[0].URL, garbage.toString());
}

TEST_F(PlaybackService, StoryboardDocumentThatIsNotJsonFails)
{
    // The reply is both a 404 and not JSON. The exception expected is the parser's, whereas a
    // refused token request ends in a `TwitchException`.
    service.Media().Route("GET", QStringLiteral("/storyboards/bad-info.json"), [](const RecordedRequest&) {
        return FakeResponse::Text("<html>gone</html>", 404, "text/html");
    });
    const QUrl url = service.Media().BaseUrl().resolved(QUrl(QStringLiteral("/storyboards/bad-info.json")));
    EXPECT_THROW(CorvaneTest::Run(SeekPreview::GetSeeks(url.toString())), Json::JsonError);
}

// The same road with the stream that ffmpeg makes: master playlist, variant playlist, segment.
class PlaybackStream : public PlaybackService {
protected:
    // The base class comes first, so the override is in place before anything else. A skip or a
    // failed assertion in `SetUp` keeps the test body from running. `PrepareMedia` returns an
    // error text, and an empty one means success.
    void SetUp() override
    {
        PlaybackService::SetUp();
        if (FakeHlsService::FfmpegPath().isEmpty())
            GTEST_SKIP() << "ffmpeg is not on PATH, so no test stream can be made; install ffmpeg to run this test";
        const QString error = service.PrepareMedia();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Fetches the variant's playlist and its first segment, which must be MPEG-TS bytes.
    void ExpectPlayable(const StreamSource& source)
    {
        SCOPED_TRACE(source.Quality.toStdString());
        const QString variant = CorvaneTest::Run(HttpHelper::GetStringAsync(source.URL));
        ASSERT_TRUE(variant.contains(QStringLiteral("#EXTINF:"))) << variant.toStdString();
        // Segment names may be relative, so they are resolved against the variant's address and
        // not the master's.
        const QUrl segment = FirstSegment(source.URL, variant);
        const Fetched bytes = FetchBytes(segment);
        EXPECT_EQ(bytes.status, 200) << segment.toString().toStdString();
        ASSERT_GE(bytes.body.size(), 188);
        // MPEG-TS consists of 188-byte packets that each begin with the sync byte 0x47, so offsets
        // 0 and 188 are the starts of the first two packets. An error page or a file of another
        // format would not have the byte at both places.
        EXPECT_EQ(bytes.body.at(0), '\x47');
        EXPECT_EQ(bytes.body.at(188), '\x47');
    }
};

TEST_F(PlaybackStream, LiveChannelGoesFromTokenToSegments)
{
    const ChannelToken token =
        CorvaneTest::Run(Channels::GetChannelToken(std::nullopt, QStringLiteral("somechannel"), kClientId));
    // The hash of a fixed string gives a repeatable session id, which must turn up unchanged as
    // `play_session_id` in the playlist request.
    const QString session = CorvaneApi::Md5Helper::HashString(QStringLiteral("k2j4h6g8f0d1s3a5"));
    const QString master = Channels::GetChannelVideoUrl(QStringLiteral("somechannel"), session, token);
    const QString text = CorvaneTest::Run(HttpHelper::GetStringAsync(master));
    EXPECT_TRUE(service.Usher().LastRequest().query.queryItemValue(QStringLiteral("play_session_id")) == session);

    const ManifestInfo info = ManifestInfo::ParseInfo(text);
    // Turns the service's list of pairs into a lookup by name. A name missing there would give an
    // empty string, which does not equal an optional without a value, so an attribute absent on
    // both sides still fails.
    const QHash<QString, QString> attributes = [] {
        QHash<QString, QString> all;
        for (const auto& [name, value] : FakeHlsService::SessionAttributes())
            all.insert(name, value);
        return all;
    }();
    EXPECT_EQ(info.Node, attributes.value(QStringLiteral("NODE")));
    EXPECT_EQ(info.ManifestNodeType, attributes.value(QStringLiteral("MANIFEST-NODE-TYPE")));
    EXPECT_EQ(info.ManifestNode, attributes.value(QStringLiteral("MANIFEST-NODE")));
    EXPECT_EQ(info.TransCodeStack, attributes.value(QStringLiteral("TRANSCODESTACK")));
    EXPECT_EQ(info.ServingId, attributes.value(QStringLiteral("SERVING-ID")));
    EXPECT_EQ(info.Cluster, attributes.value(QStringLiteral("CLUSTER")));
    EXPECT_EQ(info.Abs, attributes.value(QStringLiteral("ABS")));
    EXPECT_EQ(info.VideoSessionId, attributes.value(QStringLiteral("VIDEO-SESSION-ID")));
    EXPECT_EQ(info.BroadcastId, attributes.value(QStringLiteral("BROADCAST-ID")));
    EXPECT_EQ(info.ManifestCluster, attributes.value(QStringLiteral("MANIFEST-CLUSTER")));
    EXPECT_EQ(info.Origin, attributes.value(QStringLiteral("ORIGIN")));

    // Given text, this overload parses a live playlist already fetched and adds no automatic
    // entry; given a `QUrl`, as in the recorded video test, it does the fetching and adds one.
    const QList<StreamSource> sources = HttpHelper::GetStreamSrcFromM3u8(text);
    const auto& rungs = FakeHlsService::Rungs();
    ASSERT_EQ(sources.size(), 3);
    // Names, sources and rungs share one order, so the same index is used for all three. The frame
    // rate is part of the first name but not of the second.
    const QStringList names{QStringLiteral("360p30"), QStringLiteral("180p"), QStringLiteral("♬")};
    for (qsizetype i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i].Quality, names[i]);
        EXPECT_EQ(sources[i].URL, service.VariantUrl(rungs[i]).toString());
        EXPECT_DOUBLE_EQ(sources[i].Bandwidth, rungs[i].bandwidth);
        EXPECT_EQ(sources[i].Height, rungs[i].height);
        EXPECT_EQ(sources[i].Codecs, std::optional<QString>(rungs[i].codecs));
        ExpectPlayable(sources[i]);
    }
}

TEST_F(PlaybackStream, RecordedVideoListsItsVariantsAndTheAutomaticEntry)
{
    const QString master =
        CorvaneTest::Run(Channels::GetSpecificVideoUrl(std::nullopt, QStringLiteral("v1987654321"), kClientId));
    const QList<StreamSource> sources = CorvaneTest::Run(HttpHelper::GetStreamSrcFromM3u8(QUrl(master)));
    // The playlist request carries none of the program's own headers; client id and device id go
    // to the token service only.
    EXPECT_TRUE(OurHeaders(service.Usher().LastRequest()).isEmpty());

    const auto& rungs = FakeHlsService::Rungs();
    // One entry for each rung plus the automatic one, which comes last and leaves the indexes of
    // the others in step with the rungs.
    ASSERT_EQ(sources.size(), rungs.size() + 1);
    for (qsizetype i = 0; i < rungs.size(); ++i) {
        // Recorded videos take the rung's group as their quality and report no codecs, where the
        // live test expects display names and the codec text.
        EXPECT_EQ(sources[i].Quality, rungs[i].group);
        EXPECT_EQ(sources[i].URL, service.VariantUrl(rungs[i]).toString());
        EXPECT_FALSE(sources[i].Codecs.has_value());
        ExpectPlayable(sources[i]);
    }
    EXPECT_EQ(sources.last().Quality, "Auto");
    EXPECT_EQ(sources.last().URL, master);
    EXPECT_EQ(sources.last().Height, -1);
}

TEST_F(PlaybackStream, StoryboardPreviewPointsAtASheetThatLoads)
{
    const QString document = service.StoryboardUrl(QStringLiteral("1987654321")).toString();
    const QList<SeekPreview> boards = CorvaneTest::Run(SeekPreview::GetSeeks(document));
    ASSERT_EQ(boards.size(), 2);

    // Both picks ask for 3.5 seconds and differ only in the quality wanted. The expected offsets
    // are within the sheet chosen, and those of the low board are half those of the high one: 80
    // by 45 against 160 by 90.
    const std::tuple<bool, const char*, double, double> picks[] = {{true, "high", 160, 90}, {false, "low", 80, 45}};
    for (const auto& [highQuality, quality, x, y] : picks) {
        SCOPED_TRACE(quality);
        const auto preview = SeekPreview::GetPreview(3.5, boards, document, highQuality);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(preview->Data.Quality, quality);
        // The sheet's name is resolved against the storyboard document's address and holds video
        // id, quality and sheet number; this early time falls on sheet 0 of both boards.
        EXPECT_EQ(preview->Url, service.Media().BaseUrl().toString()
                                    + QStringLiteral("/storyboards/1987654321-%1-0.jpg").arg(QLatin1String(quality)));
        EXPECT_DOUBLE_EQ(preview->Position.x(), x);
        EXPECT_DOUBLE_EQ(preview->Position.y(), y);
        const Fetched sheet = FetchBytes(QUrl(preview->Url));
        EXPECT_EQ(sheet.status, 200);
        // FF D8 is the marker that opens a JPEG file, so an error page sent with status 200 would
        // still be noticed.
        EXPECT_TRUE(sheet.body.startsWith("\xFF\xD8")) << "not a JPEG image";
    }
}
