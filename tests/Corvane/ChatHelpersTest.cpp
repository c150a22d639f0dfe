/*
 * Checks two groups of pure helper functions against tables of inputs and expected results: colour
 * parsing and picking, and the shortening of large counts. The calls are independent and need no
 * setup; the locale is passed in explicitly, so the results do not depend on the machine's
 * settings.
 */
#include "Helpers/ColorHelpers.h"
#include "Helpers/StringHelpers.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;

TEST(ColorHelpersTest, ReadsOnlyANumberSignAndSixHexDigits)
{
    EXPECT_EQ(ColorHelpers::ConvertToColor2(QStringLiteral("#1E90FF")), QColor(0x1E, 0x90, 0xFF, 255));
    EXPECT_EQ(ColorHelpers::ConvertToColor2(QStringLiteral("#1e90ff")), QColor(0x1E, 0x90, 0xFF, 255));
    EXPECT_EQ(ColorHelpers::ConvertToColor(QStringLiteral("#000000"))->color(), QColor(0, 0, 0, 255));
    // Several entries have the right length of seven characters and fail on content alone, such as
    // "#+1E90F", whose sign a number parser might accept. "red" and "#FF1E90FF" are forms that
    // QColor itself understands, so handing the text straight to it would not pass.
    for (const char* text : {"", "#", "#1E90F", "#1E90FFF", "1E90FF#", "1E90FF", "#GG0000", "#+1E90F", " #1E90FF",
                             "#1E90FF ", "red", "#FF1E90FF", "#1E 0FF", "#1E90F\xc3\xbf"}) {
        EXPECT_EQ(ColorHelpers::ConvertToColor2(QString::fromUtf8(text)), std::nullopt) << text;
        EXPECT_EQ(ColorHelpers::ConvertToColor(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

TEST(ColorHelpersTest, RandomColoursAreOpaqueTableColoursAndReachTheWholeTable)
{
    const QStringList& table = ColorHelpers::colors();
    ASSERT_EQ(table.size(), 15);
    EXPECT_EQ(table.front(), "#FF0000");
    EXPECT_EQ(table.back(), "#00FF7F");
    QSet<QString> seen;
    // With 15 equally likely colours, the chance of missing one in 600 draws is around 1 in 10^16,
    // so the size check below is not flaky in practice.
    for (int i = 0; i < 600; ++i) {
        const QColor color = ColorHelpers::RandomColor2();
        EXPECT_EQ(color.alpha(), 255);
        const QString name = color.name(QColor::HexRgb).toUpper();
        EXPECT_TRUE(table.contains(name)) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), table.size());
    EXPECT_TRUE(table.contains(ColorHelpers::RandomColor().color().name(QColor::HexRgb).toUpper()));
}

TEST(StringHelpersTest, FormatsCountsCompactly)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The cases sit at the points where precision changes. 9'999 rounds up to "10K", but 99'999
    // gives "99.9K" and 999'999 gives "999K", so neither spills into the next range. Trailing
    // zeros are dropped, as 1'004 gives "1K". Millions are the largest unit, and negative numbers
    // are written out in full with group separators.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1'000, "1K"},
        {1'004, "1K"},
        {1'005, "1K"},
        {1'055, "1.1K"},
        {9'999, "10K"},
        {10'549, "10.5K"},
        {12'345, "12.3K"},
        {99'999, "99.9K"},
        {100'500, "100K"},
        {150'000, "150K"},
        {999'999, "999K"},
        {1'000'000, "1M"},
        {1'004'999, "1M"},
        {1'015'000, "1.01M"},
        {1'234'567, "1.23M"},
        {10'000'000, "10M"},
        {10'499'999, "10.5M"},
        {12'345'678, "12.3M"},
        {100'000'000, "100M"},
        {1'500'000'000, "1500M"},
        {std::numeric_limits<qint64>::max(), "9223372036854M"},
        {-5, "-5"},
        {-12'345, "-12,345"},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(StringHelpers::FormatPriceValue(count, english), expected) << count;
}

TEST(StringHelpersTest, UsesTheLocalesSeparators)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // German uses a comma for decimals and a point for groups, so both the shortened and the full
    // form must follow the locale.
    EXPECT_EQ(StringHelpers::FormatPriceValue(1'234'567, german), "1,23M");
    EXPECT_EQ(StringHelpers::FormatPriceValue(12'345, german), "12,3K");
    EXPECT_EQ(StringHelpers::FormatPriceValue(-12'345, german), "-12.345");
}

} // namespace
