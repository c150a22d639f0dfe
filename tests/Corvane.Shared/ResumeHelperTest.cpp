/*
 * Checks that resume positions are kept as text, in one setting per video named "resume-key_" plus
 * the id, and that a missing or unusable entry reads as 0. The text must not depend on the user's
 * locale, or a changed language would make stored positions unreadable. The entries are real files
 * on disk, so the data folder is deleted before and after each test.
 */
#include "ResumeHelper.h"
#include "Settings.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Corvane::Shared::Settings;
using Corvane::Shared::SettingValue;
namespace ResumeHelper = Corvane::Shared::ResumeHelper;

namespace {

class ResumeHelperTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        // The default locale belongs to the whole process; left on German it would affect the
        // tests that follow.
        QLocale::setDefault(_locale);
        clear();
    }

    static void clear()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/corvane").removeRecursively();
    }

    // A default-constructed QLocale copies the current default, so this holds the locale from
    // before the test changed it.
    QLocale _locale;
};

TEST_F(ResumeHelperTest, StoredValuesReadBackOrGiveZero)
{
    // No stored value means that the entry is removed for that case.
    struct Case {
        const char* name;
        std::optional<SettingValue> stored;
        double expected;
    };
    // Only text with a finite number and a decimal point counts. "nan" and "inf" are spellings
    // QString can convert, yet they must give 0, and so must a real double such as 0.5, because it
    // is not text.
    const Case cases[] = {
        {"absent", std::nullopt, 0},
        {"fraction", QString("0.25"), 0.25},
        {"whole", QString("1"), 1},
        {"exponent", QString("1E-05"), 1e-05},
        {"not a number", QString("abc"), 0},
        {"empty", QString(""), 0},
        {"comma decimal", QString("0,25"), 0},
        {"nan", QString("nan"), 0},
        {"infinite", QString("inf"), 0},
        {"stored as double", 0.5, 0},
        {"stored as int", qint32(1), 0},
        {"stored as bool", true, 0},
    };
    for (const Case& c : cases) {
        // The cases share one key, so the absent case has to delete what an earlier one left.
        if (c.stored)
            Settings::SetValue("resume-key_v1", *c.stored);
        else
            Platform::ApplicationData::LocalSettings().Remove("resume-key_v1");
        EXPECT_EQ(ResumeHelper::GetResumePosition("v1"), c.expected) << c.name;
    }
}

TEST_F(ResumeHelperTest, UpdateWritesTextUnderTheVideosKey)
{
    ResumeHelper::UpdateResume("123", 0.25);
    EXPECT_EQ(Settings::GetValue("resume-key_123"), SettingValue(QString("0.25")));
    EXPECT_EQ(ResumeHelper::GetResumePosition("123"), 0.25);
    EXPECT_EQ(ResumeHelper::GetResumePosition("124"), 0);

    ResumeHelper::UpdateResume("123", 1.0 / 3.0);
    // A third has no finite decimal form, so exact equality shows that the text keeps enough
    // digits to restore the same double.
    EXPECT_EQ(ResumeHelper::GetResumePosition("123"), 1.0 / 3.0);
    ResumeHelper::UpdateResume("123", 0);
    // Position 0 is written as "0"; it does not delete the entry.
    EXPECT_EQ(Settings::GetValue("resume-key_123"), SettingValue(QString("0")));
}

TEST_F(ResumeHelperTest, UserLocaleWithDecimalCommaDoesNotChangeTheText)
{
    QLocale::setDefault(QLocale(QLocale::German));
    // Without this the test could pass merely because the German locale did not take effect.
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    ResumeHelper::UpdateResume("v", 0.25);
    EXPECT_EQ(Settings::GetValue("resume-key_v"), SettingValue(QString("0.25")));
    EXPECT_EQ(ResumeHelper::GetResumePosition("v"), 0.25);
}

} // namespace
