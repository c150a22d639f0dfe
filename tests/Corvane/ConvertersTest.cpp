/*
 * Checks the converters that turn numbers and dates into text for display. Both follow the default
 * locale, so the tests switch it and compare the result with fixed texts. The fixture restores the
 * locale, which the whole process shares.
 */
#include "Helpers/Converters/DateConverter.h"
#include "Helpers/Converters/NumberConverter.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ConvertersTest : public ::testing::Test {
protected:
    // A default-constructed QLocale is a copy of the current default, so TearDown can bring it
    // back even after a failed check.
    void SetUp() override { saved = QLocale(); }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(ConvertersTest, NumbersAreGroupedWholeNumbersOfTheLocale)
{
    // Halves round away from zero, so 1234.5 gives 1,235 and -2.5 gives -3. 9876543210 does not
    // fit into 32 bits and 4000000000 not into a signed int. The C locale has to group digits too,
    // and both an invalid and a null value give 0. French groups with a narrow no-break space,
    // hence the UTF-8 decoding below.
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        QVariant value;
        const char* expected;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, QVariant(1234567), "1,234,567"},
        {QLocale::German, QLocale::Germany, QVariant(1234567), "1.234.567"},
        {QLocale::French, QLocale::France, QVariant(qlonglong(9876543210)), "9\u202f876\u202f543\u202f210"},
        {QLocale::C, QLocale::AnyTerritory, QVariant(1234567), "1,234,567"},
        {QLocale::English, QLocale::UnitedStates, QVariant(999), "999"},
        {QLocale::English, QLocale::UnitedStates, QVariant(-1234), "-1,234"},
        {QLocale::English, QLocale::UnitedStates, QVariant(uint(4000000000u)), "4,000,000,000"},
        {QLocale::English, QLocale::UnitedStates, QVariant(1234.5), "1,235"},
        {QLocale::English, QLocale::UnitedStates, QVariant(-2.5), "-3"},
        {QLocale::German, QLocale::Germany, QVariant(1234567.4), "1.234.567"},
        {QLocale::English, QLocale::UnitedStates, QVariant(), "0"},
        {QLocale::English, QLocale::UnitedStates, QVariant::fromValue(nullptr), "0"},
    };
    const Corvane::NumberConverter converter;
    for (const auto& c : cases) {
        // The converter was made before the loop, so it must look up the default locale on each
        // call rather than when constructed.
        QLocale::setDefault(QLocale(c.language, c.territory));
        EXPECT_EQ(converter.Convert(c.value), QString::fromUtf8(c.expected))
            << QLocale().name().toStdString() << " " << c.value.toString().toStdString();
    }
}

TEST_F(ConvertersTest, DatesAreDayMonthNameYearOfTheLocale)
{
    const Corvane::DateConverter converter;
    // A one-digit day shows the padding: 5 becomes 05. The month name comes from the locale, and a
    // time of day leaves the text unchanged.
    const QDate date(2021, 3, 5);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(converter.Convert(date), QStringLiteral("05 March 2021"));
    EXPECT_EQ(converter.Convert(QDateTime(date, QTime(12, 0))), QStringLiteral("05 March 2021"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(converter.Convert(date), QStringLiteral("05 M\u00e4rz 2021"));
    // A value that holds no date gives the same 0 as a missing number.
    EXPECT_EQ(converter.Convert(QVariant()), QStringLiteral("0"));
}

TEST_F(ConvertersTest, NeitherConvertsBack)
{
    EXPECT_THROW(Corvane::NumberConverter().ConvertBack(QStringLiteral("1")), std::logic_error);
    EXPECT_THROW(Corvane::DateConverter().ConvertBack(QStringLiteral("05 March 2021")), std::logic_error);
}

} // namespace
