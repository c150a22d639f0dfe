/*
 * Tests the helpers that requests are built from: query-string parsing, MD5 digests, the device id
 * and the API roots. The query-string cases are JSON files listed when the suite is instantiated,
 * and a separate test checks that the list is not nearly empty. The device-id tests share one
 * settings key with GetDeviceId and leave their values behind, so each has to hold whatever was
 * stored before it.
 */
#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "Md5Helper.h"
#include "Settings.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "napis/APIHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace Http = CorvaneApi::HttpHelper;
using Corvane::Shared::AppConfig;
using Corvane::Shared::Settings;

// ---- ParseQueryString, one fixture file per case ---------------------------------------------

QStringList queryStringCases()
{
    // The names come back without their directory, which is why the test joins it on again.
    // Sorting by name keeps the order of the cases the same on every machine.
    return QDir(CorvaneTest::FixturesDir("http/query-string")).entryList({"*.json"}, QDir::Files, QDir::Name);
}

class ParseQueryStringTest : public ::testing::TestWithParam<QString> {};

TEST_P(ParseQueryStringTest, MatchesFixture)
{
    QFile file(QDir(CorvaneTest::FixturesDir("http/query-string")).filePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fixture = nlohmann::json::parse(file.readAll().toStdString());
    const QString input = QString::fromStdString(fixture.at("input").get<std::string>());

    // A fixture without "fails" counts as one that parses. A failing one returns here, so it needs
    // no "expected".
    if (fixture.value("fails", false)) {
        EXPECT_THROW(Http::ParseQueryString(input), std::invalid_argument);
        return;
    }
    QMap<QString, QString> expected;
    for (const auto& [key, value] : fixture.at("expected").items())
        expected.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    EXPECT_EQ(Http::ParseQueryString(input), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ParseQueryStringTest, ::testing::ValuesIn(queryStringCases()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. Cutting
                             // five characters drops ".json", so a file named "two-keys.json"
                             // would give "two_keys".
                             return info.param.chopped(5).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

TEST(ParseQueryStringFixtures, ArePresent)
{
    // Were the directory moved or emptied, the parameterised suite would have no case left to
    // fail; this lower bound makes the loss visible.
    EXPECT_GE(queryStringCases().size(), 10);
}

// ---- Md5Helper -------------------------------------------------------------------------------

TEST(Md5HelperTest, HashStringIsTheLowerCaseHexDigestOfTheUtf8Bytes)
{
    // The last two inputs go beyond ASCII. U+00E9 is the two bytes C3 A9 in UTF-8 but one byte in
    // Latin-1, so hashing another encoding would give another digest.
    const QList<std::pair<QString, QString>> cases{
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {QStringLiteral("\u00e9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        {QStringLiteral("Gr\u00fc\u00dfe, \u4e16\u754c"), "3f09d838cd485bfad6c29ac11286f1ac"},
    };
    for (const auto& [input, digest] : cases)
        EXPECT_EQ(CorvaneApi::Md5Helper::HashString(input), digest) << input.toStdString();
}

// ---- GetDeviceId -----------------------------------------------------------------------------

const QString DeviceGuidKey = QStringLiteral("device-guid");

TEST(DeviceIdTest, IsStableAndTheDigestOfTheStoredId)
{
    const QString first = Http::GetDeviceId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(Http::GetDeviceId(), first);

    // Read only after the first GetDeviceId call, which has to leave an id in the settings even
    // where none was stored.
    const auto stored = Settings::GetValueAs<QString>(DeviceGuidKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(*stored)
                    .hasMatch())
        << stored->toStdString();
    EXPECT_EQ(first, CorvaneApi::Md5Helper::HashString(*stored));
}

TEST(DeviceIdTest, IsReadAnewOnEveryCall)
{
    // An id kept in memory from an earlier call would not follow this change of the setting.
    const QString guid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    Settings::SetValue(DeviceGuidKey, guid);
    EXPECT_EQ(Http::GetDeviceId(), CorvaneApi::Md5Helper::HashString(guid));
}

TEST(DeviceIdTest, StoredValueThatIsNoIdIsReplaced)
{
    // The three values cover a wrong type, text that is not a GUID and an empty string.
    for (const Corvane::Shared::SettingValue& bad :
         {Corvane::Shared::SettingValue(qint32(7)), Corvane::Shared::SettingValue(QStringLiteral("not an id")),
          Corvane::Shared::SettingValue(QString())}) {
        Settings::SetValue(DeviceGuidKey, bad);
        const QString id = Http::GetDeviceId();
        const auto stored = Settings::GetValueAs<QString>(DeviceGuidKey);
        ASSERT_TRUE(stored);
        // A GUID with hyphens has 32 hex digits and 4 hyphens, 36 characters in all.
        EXPECT_EQ(stored->size(), 36);
        EXPECT_EQ(id, CorvaneApi::Md5Helper::HashString(*stored));
        // The replacement has to be stored and reused; making a new one on each call would change
        // the id here.
        EXPECT_EQ(Http::GetDeviceId(), id);
    }
}

// ---- APIHelpers ------------------------------------------------------------------------------

TEST(APIHelpersTest, RootsComeFromTheConfiguration)
{
    EXPECT_EQ(CorvaneApi::napis::APIHelpers::base_url(), "https://api.twitch.tv/v5");
    EXPECT_EQ(CorvaneApi::napis::APIHelpers::new_base_url(), "https://api.twitch.tv/helix");

    // The root ends in a slash while the expected addresses have a single one before "v5" and
    // "helix", so the join must not double it. The checks are EXPECT, not ASSERT, so the test goes
    // on to ClearOverride even when one fails.
    AppConfig::Override({{"service", {{"restRoot", "http://127.0.0.1:8123/"}}}});
    EXPECT_EQ(CorvaneApi::napis::APIHelpers::base_url(), "http://127.0.0.1:8123/v5");
    EXPECT_EQ(CorvaneApi::napis::APIHelpers::new_base_url(), "http://127.0.0.1:8123/helix");
    AppConfig::ClearOverride();
}

} // namespace
