/*
 * Feeds playlist text and addresses to AdaptiveMediaSource and checks which address it would play
 * and where in a live stream it would start. Most tests parse the shared master text afresh
 * through MasterSource, so bitrates or offsets set in one test do not reach the next. The bitrate
 * table sets initial, minimum and maximum and then reads PlaybackUri, which gives the outcome of
 * all three. The last test fetches playlists from a local HTTP fake, which adds status codes,
 * failure kinds and the serving address to what is checked.
 */
#include "AdaptiveMediaSource.h"
#include "FakeHttpServer.h"
#include "MediaSource.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Platform;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;

namespace {

// Relative variants resolve against the folder of this address, /api/channel/hls/, and its token
// query is not carried over to them.
const QUrl MasterUrl(QStringLiteral("https://usher.example/api/channel/hls/login.m3u8?token=t&sig=s"));

// A master in the service's layout: media lines, stream information with quoted commas,
// absolute and relative variant addresses, one variant that points at a local file.
const QString Master = QStringLiteral(
    "\xFEFF#EXTM3U\r\n"
    "#EXT-X-TWITCH-INFO:NODE=\"edge\",CLUSTER=\"loc\"\r\n"
    "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"chunked\",NAME=\"1080p60 (source)\",AUTOSELECT=YES,DEFAULT=YES\r\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=6000000,RESOLUTION=1920x1080,CODECS=\"avc1.64002A,mp4a.40.2\",VIDEO=\"chunked\"\r\n"
    "https://video.example/v1/chunked.m3u8?token=x\r\n"
    "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"720p60\",NAME=\"720p60\",AUTOSELECT=YES,DEFAULT=YES\r\n"
    "#EXT-X-STREAM-INF:CODECS=\"avc1.4D401F,mp4a.40.2\",BANDWIDTH=3000000,RESOLUTION=1280x720,VIDEO=\"720p60\"\r\n"
    "720p60/index.m3u8\r\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1280x720,VIDEO=\"720p30\"\r\n"
    "720p30/index.m3u8\r\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=852x480\r\n"
    "file:///etc/passwd\r\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=160000,CODECS=\"mp4a.40.2\",VIDEO=\"audio_only\"\r\n"
    "https://video.example/v1/audio_only.m3u8\r\n");

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result; callers
// therefore assert the pointer again before using it.
std::shared_ptr<AdaptiveMediaSource> MasterSource()
{
    // The text opens with a byte order mark and ends its lines with CRLF, so a parser that wanted
    // a bare #EXTM3U or LF alone would fail here.
    auto source = AdaptiveMediaSource::FromPlaylist(MasterUrl, Master);
    EXPECT_TRUE(source);
    return source;
}

TEST(AdaptiveMediaSource, ReadsTheVariantsOfAMasterPlaylist)
{
    // Five stream entries go in: 6000000, 3000000 twice, 1500000 and 160000. The equal pair counts
    // once and 1500000 goes with its file address, which leaves three values.
    const auto source = MasterSource();
    ASSERT_TRUE(source);
    // Distinct bandwidths, lowest first; the local-file variant is not among them.
    EXPECT_EQ(source->AvailableBitrates(), (QList<quint32>{160000, 3000000, 6000000}));
    EXPECT_EQ(source->Uri(), MasterUrl);
    // The target duration is a tag of media playlists, so a master leaves it unknown.
    EXPECT_FALSE(source->KnownTargetDuration());
}

TEST(AdaptiveMediaSource, AMediaPlaylistPlaysItselfAndKnowsItsTargetDuration)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:1/hls/360p30/index.m3u8"));
    const auto source = AdaptiveMediaSource::FromPlaylist(
        url, QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.000,\nseg000.ts\n"));
    ASSERT_TRUE(source);
    // Without variants there is nothing to choose from, and PlaybackUri falls back to the
    // playlist's own address.
    EXPECT_TRUE(source->AvailableBitrates().isEmpty());
    EXPECT_EQ(source->PlaybackUri(), url);
    EXPECT_EQ(source->KnownTargetDuration(), 2.0);
}

// Refusal is an empty pointer, not an exception. The first text lacks the #EXTM3U header and the
// second is empty.
TEST(AdaptiveMediaSource, RefusesWhatItCannotPlay)
{
    EXPECT_FALSE(AdaptiveMediaSource::FromPlaylist(MasterUrl, QStringLiteral("<html>Not Found</html>")));
    EXPECT_FALSE(AdaptiveMediaSource::FromPlaylist(MasterUrl, QString()));
    // A master whose only variant is a local file names nothing it may play.
    EXPECT_FALSE(AdaptiveMediaSource::FromPlaylist(
        MasterUrl, QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nfile:///etc/passwd\n")));
}

// One row of the choice table. A nullopt leaves that setting unset, and the name becomes part of
// the test's name, so it has to be unique and made of letters and digits.
struct ChoiceCase {
    const char* name;
    std::optional<quint32> initial;
    std::optional<quint32> min;
    std::optional<quint32> max;
    // The full address, query included, that PlaybackUri must give.
    const char* expected;
};

// The rows agree with this reading: bounds narrow the variants first, then the initial bitrate
// takes the highest one not above it, or the lowest one left. With initial 1000 and minimum
// 2000000, 160000 drops out, nothing left is at or below 1000, and 3000000 wins. With bounds
// 7000000 to 8000000 nothing would remain, so the bounds are dropped and 6000000 plays.
const ChoiceCase ChoiceCases[] = {
    {"NothingSetPlaysTheHighest", std::nullopt, std::nullopt, std::nullopt, "https://video.example/v1/chunked.m3u8?token=x"},
    // The middle of three bitrates, as the player sets it; of two equal bandwidths the first written.
    {"InitialPicksTheHighestNotAbove", 3000000, 160000, 6000000, "https://usher.example/api/channel/hls/720p60/index.m3u8"},
    {"InitialBetweenVariantsRoundsDown", 2999999, std::nullopt, std::nullopt, "https://video.example/v1/audio_only.m3u8"},
    {"InitialBelowEveryVariantTakesTheLowest", 1000, std::nullopt, std::nullopt, "https://video.example/v1/audio_only.m3u8"},
    {"MaxBoundWithoutInitial", std::nullopt, std::nullopt, 5000000, "https://usher.example/api/channel/hls/720p60/index.m3u8"},
    {"MinBoundLiftsALowInitial", 1000, 2000000, std::nullopt, "https://usher.example/api/channel/hls/720p60/index.m3u8"},
    {"MaxBoundCapsAHighInitial", 9000000, std::nullopt, 200000, "https://video.example/v1/audio_only.m3u8"},
    {"BoundsThatExcludeAllAreIgnored", 6000000, 7000000, 8000000, "https://video.example/v1/chunked.m3u8?token=x"},
};

class VariantChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(VariantChoice, PicksTheVariantTheBitratesAskFor)
{
    const auto source = MasterSource();
    ASSERT_TRUE(source);
    // All three settings go in before the address is read, so a row tests their combination and
    // not the order of the setters.
    source->SetInitialBitrate(GetParam().initial);
    source->SetDesiredMinBitrate(GetParam().min);
    source->SetDesiredMaxBitrate(GetParam().max);
    EXPECT_EQ(source->PlaybackUri().toString(), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, VariantChoice, ::testing::ValuesIn(ChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The index counts back from the end of the playlist, -1 being the newest segment. The offset is
// divided by the target duration and rounded up, with -1 as the nearest start.
TEST(AdaptiveMediaSource, LiveOffsetCountsWholeSegmentsBackFromTheEdge)
{
    const auto source = MasterSource();
    ASSERT_TRUE(source);
    using Seconds = AdaptiveMediaSource::Seconds;
    EXPECT_FALSE(source->LiveStartIndex(2.0)) << "no offset: lavf's own start";

    // Zero means the newest segment whatever its length, so no duration has to be known.
    source->SetDesiredLiveOffset(Seconds(0));
    EXPECT_FALSE(source->NeedsTargetDuration());
    EXPECT_EQ(source->LiveStartIndex(std::nullopt), -1);

    source->SetDesiredLiveOffset(Seconds(4));
    EXPECT_TRUE(source->NeedsTargetDuration());
    EXPECT_EQ(source->LiveStartIndex(2.0), -2);
    // Four seconds cannot be turned into a number of segments without their length, so there is no
    // index.
    EXPECT_EQ(source->LiveStartIndex(std::nullopt), std::nullopt);
    // 4.5 / 2.0 is 2.25, rounded up to 3 segments, so playback starts no closer to the edge than
    // asked.
    source->SetDesiredLiveOffset(Seconds(4.5));
    EXPECT_EQ(source->LiveStartIndex(2.0), -3);
    // 0.5 / 2.0 is 0.25, which still counts as one whole segment.
    source->SetDesiredLiveOffset(Seconds(0.5));
    EXPECT_EQ(source->LiveStartIndex(2.0), -1);
}

TEST(AdaptiveMediaSource, CreationReportsWhyItFailed)
{
    FakeHttpServer server;
    server.Route("GET", QStringLiteral("/master.m3u8"), [](const auto&) {
        return FakeResponse::Text(Master.toUtf8(), 200, "application/vnd.apple.mpegurl");
    });
    server.Route("GET", QStringLiteral("/page"), [](const auto&) {
        return FakeResponse::Text("<html>offline</html>", 200, "text/html");
    });
    server.Route("GET", QStringLiteral("/locked.m3u8"), [](const auto&) {
        return FakeResponse::Json(R"([{"error":"Unauthorized"}])", 403);
    });
    // The connection drops without a response, so there is no status to report and the table below
    // expects 0.
    server.Route("GET", QStringLiteral("/cut.m3u8"), [](const auto&) { return FakeResponse::Disconnect(); });
    // Adds a query to each address, so the routes must match on the path alone and Uri must hand
    // the query back.
    const auto at = [&](const char* path) {
        QUrl url = server.BaseUrl();
        url.setPath(QString::fromLatin1(path));
        url.setQuery(QStringLiteral("token=secret"));
        return url;
    };

    const auto made = CorvaneTest::Run(AdaptiveMediaSource::CreateFromUri(at("/master.m3u8")));
    EXPECT_EQ(made.Status, AdaptiveMediaSourceCreationStatus::Success);
    ASSERT_TRUE(made.MediaSource);
    EXPECT_EQ(made.HttpStatusCode, 200);
    // Relative variants resolve against the address that served the playlist.
    made.MediaSource->SetInitialBitrate(3000000);
    // The playlist sits at the server's root, so 720p60/index.m3u8 becomes /720p60/index.m3u8,
    // without the playlist's query.
    EXPECT_EQ(made.MediaSource->PlaybackUri(), server.BaseUrl().resolved(QUrl(QStringLiteral("/720p60/index.m3u8"))));
    // The wrapping MediaSource names the playlist, not the variant chosen just before.
    EXPECT_EQ(MediaSource::CreateFromAdaptiveMediaSource(made.MediaSource).Uri(), at("/master.m3u8"));

    struct Failure {
        const char* path;
        AdaptiveMediaSourceCreationStatus status;
        int httpStatus;
    };
    // /page is delivered with status 200 and still fails on its content, so the HTTP status alone
    // does not tell success. /missing.m3u8 has no route, which gives the 404.
    for (const Failure& failure : {
             Failure{"/page", AdaptiveMediaSourceCreationStatus::UnsupportedManifestContentType, 200},
             Failure{"/locked.m3u8", AdaptiveMediaSourceCreationStatus::ManifestDownloadFailure, 403},
             Failure{"/missing.m3u8", AdaptiveMediaSourceCreationStatus::ManifestDownloadFailure, 404},
             Failure{"/cut.m3u8", AdaptiveMediaSourceCreationStatus::ManifestDownloadFailure, 0},
         }) {
        const auto result = CorvaneTest::Run(AdaptiveMediaSource::CreateFromUri(at(failure.path)));
        EXPECT_EQ(result.Status, failure.status) << failure.path;
        EXPECT_EQ(result.HttpStatusCode, failure.httpStatus) << failure.path;
        EXPECT_FALSE(result.MediaSource) << failure.path;
    }
}

} // namespace
