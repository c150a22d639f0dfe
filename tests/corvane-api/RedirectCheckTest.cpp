/*
 * Checks which addresses count as the end of a sign-in and how the response values are read from
 * them. Each JSON fixture gives an address, the expected redirect and state, and whether the pair
 * is accepted.
 */
#include "AuthenticationDialog.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using CorvaneApi::AuthenticationDialog;

QStringList redirectCases()
{
    return QDir(CorvaneTest::FixturesDir("auth/redirect")).entryList({"*.json"}, QDir::Files, QDir::Name);
}

class RedirectCheckTest : public ::testing::TestWithParam<QString> {};

TEST_P(RedirectCheckTest, MatchesFixture)
{
    QFile file(QDir(CorvaneTest::FixturesDir("auth/redirect")).filePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fixture = nlohmann::json::parse(file.readAll().toStdString());
    // A missing key throws from at(), so an incomplete fixture fails.
    const auto text = [&](const char* key) { return QString::fromStdString(fixture.at(key).get<std::string>()); };
    EXPECT_EQ(AuthenticationDialog::IsSignInRedirect(text("address"), text("redirect"), text("state")),
              fixture.at("accepted").get<bool>());
}

// Test names allow no dots or hyphens, so "a-b.json" loses its last five characters and becomes
// "a_b".
INSTANTIATE_TEST_SUITE_P(Fixtures, RedirectCheckTest, ::testing::ValuesIn(redirectCases()), [](const auto& info) {
    return info.param.chopped(5).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
});

TEST(RedirectCheckFixtures, ArePresent)
{
    // Guards against a wrong or emptied folder, which would leave few or no cases to run.
    EXPECT_GE(redirectCases().size(), 12);
}

TEST(RedirectPairsTest, FragmentWinsAndTheWholeTextServesWithoutOne)
{
    // With a fragment present the query's "a" is ignored, and %2B decodes to "+".
    const auto fromFragment = AuthenticationDialog::ResponsePairs("https://x.test/?a=1#access_token=t%2Bk&state=s");
    EXPECT_EQ(fromFragment.value("access_token"), "t+k");
    EXPECT_FALSE(fromFragment.contains("a"));
    EXPECT_EQ(AuthenticationDialog::ResponsePairs("https://x.test/?error=access_denied").value("error"),
              "access_denied");
}

} // namespace
