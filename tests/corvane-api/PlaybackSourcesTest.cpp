#include "GplData/Models/CToken.h"
#include "GplData/Models/ManifestInfo.h"
#include "Json/Json.h"
#include "M3u8Parser.h"
#include "napis/Models/ChannelToken.h"
#include "napis/Models/SeekPreview.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace Json = CorvaneApi::Json;
namespace M3u8Parser = CorvaneApi::M3u8Parser;
using CorvaneApi::StreamSource;
using CorvaneApi::GplData::Models::CToken;
using CorvaneApi::GplData::Models::ManifestInfo;
using CorvaneApi::napis::Models::ChannelToken;
using CorvaneApi::napis::Models::SeekPreview;

namespace {

struct FixtureCase {
    std::string name;
    Json::Value data;
};

// Every JSON file of tests/fixtures/<area>, in name order.
std::vector<FixtureCase> LoadCases(const QString& area)
{
    std::vector<FixtureCase> cases;
    const QDir dir(CorvaneTest::FixturesDir(area));
    for (const QString& fileName : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read fixture " + fileName.toStdString());
        std::string name = QFileInfo(fileName).completeBaseName().toStdString();
        for (char& c : name) {
            if (c == '-')
                c = '_';
        }
        cases.push_back({name, Json::ParseText(file.readAll().toStdString())});
    }
    return cases;
}

void PrintTo(const FixtureCase& fixture, std::ostream* os)
{
    *os << fixture.name;
}

std::string CaseName(const testing::TestParamInfo<FixtureCase>& info)
{
    return info.param.name;
}

QString Text(const Json::Value& j)
{
    return QString::fromStdString(j.get<std::string>());
}

// Sets the user's locale for the life of the object (Qt's default locale and the C library's),
// and puts the earlier one back.
class UserLocale {
public:
    explicit UserLocale(const std::string& name)
        : previousQt_(QLocale()), previousC_(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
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
    if (!data.value("finalLineEnd", true) && !text.empty())
        text.resize(text.size() - lineEnd.size());
    return QString::fromStdString(text);
}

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
    if (codecs == expected.end() || codecs->is_null())
        EXPECT_FALSE(actual.Codecs.has_value()) << actual.Codecs->toStdString();
    else
        EXPECT_EQ(actual.Codecs, std::optional<QString>(Text(*codecs)));
}

} // namespace

// ---- Variants of master playlists ------------------------------------------------------------

class PlaylistVariants : public testing::TestWithParam<FixtureCase> {};

TEST_P(PlaylistVariants, ParseAsListed)
{
    const Json::Value& data = GetParam().data;
    std::optional<UserLocale> locale;
    if (data.contains("locale"))
        locale.emplace(data.at("locale").get<std::string>());

    const QString text = PlaylistText(data);
    const bool live = data.at("overload") == "live";
    const QList<StreamSource> sources = live ? M3u8Parser::ParseLiveVariants(text) : M3u8Parser::ParseVideoVariants(text);

    const Json::Value& expected = data.at("expected");
    ASSERT_EQ(static_cast<size_t>(sources.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectSource(sources[static_cast<qsizetype>(i)], expected[i], i);

    if (const auto manifest = data.find("manifest"); manifest != data.end()) {
        const ManifestInfo info = ManifestInfo::ParseInfo(text);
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

TEST(PlaylistVariants, AutomaticEntryStandsForTheMasterPlaylist)
{
    const StreamSource automatic = M3u8Parser::AutoEntry(QStringLiteral("https://usher.example.net/vod/1.m3u8"));
    EXPECT_EQ(automatic.Quality, "Auto");
    EXPECT_EQ(automatic.URL, "https://usher.example.net/vod/1.m3u8");
    EXPECT_EQ(automatic.Height, -1);
    EXPECT_EQ(automatic.Width, 0);
    EXPECT_DOUBLE_EQ(automatic.Bandwidth, 0);
    EXPECT_FALSE(automatic.Codecs.has_value());
}

TEST(ManifestInfoParse, LaterAttributesReplaceEarlierOnesAndEmptyValuesAreKept)
{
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
    ASSERT_TRUE(rights.Authorization && rights.Chansub && rights.Private);
    EXPECT_FALSE(rights.Authorization->Forbidden);
    EXPECT_EQ(rights.Chansub->ViewUntil, 1924905600);
    EXPECT_TRUE(rights.Private->AllowedToView);
}

TEST(PlaybackTokens, ReplyWithoutTheTokenKeysGivesAnEmptyToken)
{
    const auto token = Json::Parse<ChannelToken>(R"({"error":"Not Found","status":404,"message":"gone"})");
    EXPECT_TRUE(token.token.isNull());
    EXPECT_TRUE(token.sig.isNull());
    EXPECT_FALSE(token.mobile_restricted);
    EXPECT_THROW(Json::Parse<ChannelToken>("<html>busy</html>"), Json::JsonError);
}

// ---- Storyboard previews ---------------------------------------------------------------------

class StoryboardPreviews : public testing::TestWithParam<FixtureCase> {};

TEST_P(StoryboardPreviews, PickSheetAndCell)
{
    const Json::Value& data = GetParam().data;
    const auto boards = Json::FromJson<QList<SeekPreview>>(data.at("storyboards"));
    const auto preview = SeekPreview::GetPreview(data.at("time").get<double>(), boards, Text(data.at("seekUrl")),
                                                 data.at("highQuality").get<bool>());
    const Json::Value& expected = data.at("expected");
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
