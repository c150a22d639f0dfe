/*
 * Pins the text a URL is turned into: scheme, host, port and path stay, while user info, query and
 * fragment go.
 */
#include "RedactedAddress.h"

#include <gtest/gtest.h>

using Platform::RedactedAddress;

TEST(RedactedAddress, KeepsWhereTheAddressPointsAndDropsWhatCarriesSecrets)
{
    const QUrl master(QStringLiteral(
        "https://user:pw@usher.example/api/channel/hls/some_login.m3u8?token=%7B%22secret%22%7D&sig=abc123#frag"));
    const QString text = RedactedAddress(master);
    // The ellipsis marks that a query was cut; the user info and the fragment leave no mark.
    EXPECT_EQ(text, QStringLiteral("https://usher.example/api/channel/hls/some_login.m3u8?…"));
    for (const char* secret : {"secret", "abc123", "token", "sig", "user", "pw", "frag"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

TEST(RedactedAddress, AnAddressWithoutQueryStaysWhole)
{
    EXPECT_EQ(RedactedAddress(QUrl(QStringLiteral("http://127.0.0.1:8080/hls/360p30/index.m3u8"))),
              QStringLiteral("http://127.0.0.1:8080/hls/360p30/index.m3u8"));
    // An empty QUrl gives a fixed text, not an empty one.
    EXPECT_EQ(RedactedAddress(QUrl()), QStringLiteral("(no address)"));
}
