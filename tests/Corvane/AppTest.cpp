/*
 * Checks how the device family is read from an environment variable, and what constructing an App
 * does to process-wide state: the settings, the session id and the application palette. The
 * fixture removes the stored theme around each test and puts the palette back afterwards, because
 * both outlive a single App. A theme has to be stored before the App is constructed, since the
 * tests read the palette right after construction.
 */
#include "App.h"
#include "Data/ThemeManager.h"

#include "ApplicationData.h"
#include "Settings.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using Corvane::App;
using Corvane::DeviceFamily;

TEST(AppTest, DeviceFamilyMapsOnlyTheExactTexts)
{
    // The match is exact in case and length: "windows.xbox" and "Windows.Xbox " with its trailing
    // space both fall back to Desktop, as an unset variable does.
    const struct {
        const char* family; // null: the variable is unset, the platform's own desktop
        DeviceFamily expected;
    } cases[] = {
        {nullptr, DeviceFamily::Desktop},
        {"Windows.Desktop", DeviceFamily::Desktop},
        {"Windows.Team", DeviceFamily::Desktop},
        {"Windows.Xbox", DeviceFamily::Xbox},
        {"Windows.Mobile", DeviceFamily::Mobile},
        {"windows.xbox", DeviceFamily::Desktop},
        {"Windows.Xbox ", DeviceFamily::Desktop},
        {"WINDOWS.MOBILE", DeviceFamily::Desktop},
    };
    for (const auto& c : cases) {
        if (c.family)
            qputenv("CORVANE_DEVICE_FAMILY", c.family);
        else
            qunsetenv("CORVANE_DEVICE_FAMILY");
        EXPECT_EQ(App::Device(), c.expected) << (c.family ? c.family : "(unset)");
    }
    // The environment belongs to the whole process, so the value of the last row would otherwise
    // reach later tests.
    qunsetenv("CORVANE_DEVICE_FAMILY");
}

class AppConstructorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ApplicationData::RoamingSettings().Remove(Corvane::Shared::Settings::ThemeKey);
        saved = QApplication::palette();
    }
    void TearDown() override
    {
        Platform::ApplicationData::RoamingSettings().Remove(Corvane::Shared::Settings::ThemeKey);
        QApplication::setPalette(saved);
    }
    static void storeTheme(const char* json)
    {
        Platform::ApplicationData::RoamingSettings().Insert(Corvane::Shared::Settings::ThemeKey, QString::fromUtf8(json));
    }
    // Lightness runs from 0 to 255, so 128 splits dark from light at the middle.
    static bool windowIsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

    QPalette saved;
};

TEST_F(AppConstructorTest, WritesFirstRunSettingsAndMakesASessionId)
{
    // Removed first, so a value found afterwards must have been written by the constructor.
    Corvane::Shared::Settings::Remove(Corvane::Shared::Settings::QualityKey);
    App app;
    EXPECT_TRUE(Corvane::Shared::Settings::GetValue(Corvane::Shared::Settings::QualityKey).has_value());
    EXPECT_EQ(App::SessionId.size(), 16);
    const QString first = App::SessionId;
    App again;
    EXPECT_NE(App::SessionId, first) << "each process makes its own";
}

TEST_F(AppConstructorTest, AppliesTheStoredMainTheme)
{
    storeTheme(R"({"MainTheme":0,"AccentColor":"#772ce8","ThemeType":0,"IsDefaultAccentColor":false})");
    App light;
    EXPECT_FALSE(windowIsDark());
    storeTheme(R"({"MainTheme":1,"AccentColor":"#772ce8","ThemeType":0,"IsDefaultAccentColor":false})");
    App dark;
    EXPECT_TRUE(windowIsDark());
}

TEST_F(AppConstructorTest, DefaultThemeIsDarkAndASystemChoiceLeavesThePalette)
{
    App withDefault;
    EXPECT_TRUE(windowIsDark()) << "no stored theme: the default record's dark theme";
    // The first App has already darkened the palette, so it is put back before the colour to
    // compare with is taken.
    QApplication::setPalette(saved);
    const QColor before = QApplication::palette().color(QPalette::Window);
    storeTheme(R"({"MainTheme":null,"AccentColor":"#772ce8","ThemeType":0,"IsDefaultAccentColor":false})");
    App system;
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), before);
}

} // namespace
