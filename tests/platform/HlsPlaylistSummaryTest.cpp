/*
 * Parses a small master playlist and checks which variant addresses survive and how they are
 * resolved.
 */
#include "HlsPlaylistSummary.h"

#include <QStringList>

#include <gtest/gtest.h>

using Platform::HlsPlaylistSummary;

// Variant addresses resolve against the playlist; only http and https ones with a host stay.
TEST(HlsPlaylistSummary, KeepsOnlyWebVariantsWithAHost)
{
    const QString text = QStringList{
        QStringLiteral("#EXTM3U"),
        QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=3000"), QStringLiteral("720p/index.m3u8"),
        QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=2000"), QStringLiteral("https:evil.example/x"),
        QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=1500"), QStringLiteral("https:///no-host.m3u8"),
        QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=1000"), QStringLiteral("file:///etc/passwd"),
        QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=500"), QStringLiteral("//cdn.example.net/160p.m3u8"),
    }.join(u'\n');
    const HlsPlaylistSummary summary = HlsPlaylistSummary::Parse(text, QUrl(QStringLiteral("https://usher.example.net/api/master.m3u8")));
    // Five variants go in and two stay. The second has a scheme but no slashes, so its text is a
    // path and not a host; the third has an empty host; the fourth is a file address.
    ASSERT_EQ(summary.variants.size(), 2);
    EXPECT_EQ(summary.variants[0].uri, QUrl(QStringLiteral("https://usher.example.net/api/720p/index.m3u8")));
    EXPECT_EQ(summary.variants[0].bandwidth, 3000u);
    // An address starting with two slashes brings its own host and takes only the scheme from the
    // playlist.
    EXPECT_EQ(summary.variants[1].uri, QUrl(QStringLiteral("https://cdn.example.net/160p.m3u8")));
}
