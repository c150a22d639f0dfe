/*
 * Checks the random strings for their length, their alphabet of 36 symbols and their refusal of a
 * negative length.
 */
#include "Encryptions/RandomStrings.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

using Quillet::Encryptions::RandomStrings::RandomString;

namespace {

TEST(RandomStringsTest, GivesLowerCaseLettersAndDigitsOfTheLength)
{
    // \A and \z tie the pattern to the whole string; a $ would also let a final newline through.
    const QRegularExpression allowed(QStringLiteral("\\A[a-z0-9]{16}\\z"));
    const QString first = RandomString(16);
    EXPECT_TRUE(allowed.match(first).hasMatch()) << first.toStdString();
    // Two equal draws have a chance of 1 in 36^16.
    EXPECT_NE(first, RandomString(16));
    EXPECT_EQ(RandomString(0), QString());
}

TEST(RandomStringsTest, NegativeLengthFailsNamingCount)
{
    try {
        RandomString(-1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("count"), std::string::npos) << e.what();
    }
}

TEST(RandomStringsTest, DrawsEverySymbol)
{
    // 3600 draws miss a given one of the 36 symbols with a chance of about 1e-44.
    const QString text = RandomString(3600);
    const QSet<QChar> seen(text.begin(), text.end());
    // 26 letters and 10 digits.
    EXPECT_EQ(seen.size(), 36);
}

} // namespace
