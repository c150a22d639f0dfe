/*
 * Runs segment and playlist downloads against a local fake server and checks which addresses they
 * accept and how much they read. The same address rule is tested twice, once for the address
 * passed to Get and once for the target of a redirect, since a harmless first address can lead
 * elsewhere. A further test serves a body one byte over the segment limit.
 */
#include "PlaylistDownload.h"
#include "SegmentDownload.h"

#include "FakeHttpServer.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

namespace {

struct RedirectCase {
    const char* name;
    QByteArray location; // where /moved points; a path is made absolute on the server
    bool followed;
};

class MediaRedirects : public testing::TestWithParam<RedirectCase> {};

// Media downloads go only to http and https addresses, also after a redirect.
TEST_P(MediaRedirects, AreFollowedOnlyToHttpAndHttps)
{
    FakeHttpServer server;
    QByteArray location = GetParam().location;
    // The server's address is known only at run time, so the table holds a bare path and it is
    // completed here. Other locations are sent exactly as written.
    if (location.startsWith('/'))
        location = server.BaseUrl().toString().toUtf8() + location;
    server.Route("GET", QStringLiteral("/moved"), [location](const RecordedRequest&) { return FakeResponse::Redirect(location); });
    server.Route("GET", QStringLiteral("/seg.ts"), [](const RecordedRequest&) { return FakeResponse::Text("segment-bytes", 200, "video/mp2t"); });
    server.Route("GET", QStringLiteral("/list.m3u8"), [](const RecordedRequest&) { return FakeResponse::Text("#EXTM3U\n", 200); });
    const QUrl moved = server.BaseUrl().resolved(QUrl(QStringLiteral("/moved")));

    // The data address in the table carries the same bytes as the real segment, so following it
    // would look like a successful download.
    const Platform::SegmentDownload segment = CorvaneTest::Run(Platform::SegmentDownload::Get(moved));
    EXPECT_EQ(segment.ok, GetParam().followed);
    EXPECT_EQ(segment.bytes.isEmpty(), !GetParam().followed);
    const Platform::PlaylistDownload playlist = CorvaneTest::Run(Platform::PlaylistDownload::Get(moved));
    // The followed case ends at the segment's bytes here too, so ok reports the transfer and not
    // that the body is a playlist.
    EXPECT_EQ(playlist.ok, GetParam().followed);
}

INSTANTIATE_TEST_SUITE_P(Locations, MediaRedirects,
                         testing::Values(RedirectCase{"SameServer", "/seg.ts", true},
                                         RedirectCase{"LocalFile", "file:///etc/passwd", false},
                                         RedirectCase{"DataAddress", "data:text/plain,segment-bytes", false},
                                         RedirectCase{"NoHost", "https:evil.example/x", false}),
                         [](const testing::TestParamInfo<RedirectCase>& info) { return std::string(info.param.name); });

TEST(MediaDownloads, RefuseAddressesThatAreNotHttpOrHttps)
{
    // The last address has an accepted scheme but an empty host, and must be refused as well.
    for (const char* address : {"file:///etc/passwd", "corvseg://stream-1", "ftp://127.0.0.1/seg.ts", "http:///seg.ts"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(CorvaneTest::Run(Platform::SegmentDownload::Get(QUrl(QString::fromLatin1(address)))).ok);
        EXPECT_FALSE(CorvaneTest::Run(Platform::PlaylistDownload::Get(QUrl(QString::fromLatin1(address)))).ok);
    }
}

TEST(MediaDownloads, CutOffASegmentLargerThanAnyRealOne)
{
    FakeHttpServer server;
    // One byte over is the smallest size that must fail. The handler keeps a reference to this
    // array, so it has to live until the download has ended.
    const QByteArray huge(Platform::SegmentDownload::MaxBytes + 1, 'x');
    server.Route("GET", QStringLiteral("/huge.ts"), [&huge](const RecordedRequest&) { return FakeResponse::Text(huge, 200, "video/mp2t"); });
    const Platform::SegmentDownload segment =
        CorvaneTest::Run(Platform::SegmentDownload::Get(server.BaseUrl().resolved(QUrl(QStringLiteral("/huge.ts")))));
    EXPECT_FALSE(segment.ok);
    // A download that is cut off hands over nothing, not the part read so far.
    EXPECT_TRUE(segment.bytes.isEmpty());
}

} // namespace
