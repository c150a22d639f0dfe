/*
 * Checks how the theme record is read from and written to the roaming settings, and how its accent
 * colour spreads to the shared resources and the application palette. The settings, resources and
 * palette are process-wide, so the fixture removes the stored record, restores the palette and
 * starts every test from one known accent. That accent, #010203, is how the tests recognise a
 * change that was refused or deliberately left out.
 */
#include "AppResources.h"
#include "Data/ThemeManager.h"

#include "ApplicationData.h"
#include "Settings.h"

#include <QApplication>
#include <QBrush>
#include <QLinearGradient>

#include <gtest/gtest.h>

namespace {

using Corvane::AppResources;
using Corvane::ApplicationTheme;
using Corvane::Theme;
using Corvane::ThemeManager;

Platform::ApplicationDataContainer roaming()
{
    return Platform::ApplicationData::RoamingSettings();
}

// Gives no value both when nothing is stored and when the stored value is not text, so a
// comparison with a string fails in either case.
std::optional<QString> storedText()
{
    const auto value = roaming().Lookup(Corvane::Shared::Settings::ThemeKey);
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    return std::get<QString>(*value);
}

class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roaming().Remove(Corvane::Shared::Settings::ThemeKey);
        palette = QApplication::palette();
        // Reads back as QColor(1, 2, 3), a colour that no test applies as its own new accent.
        ThemeManager::ChangeAccent(QStringLiteral("#010203"));
    }
    void TearDown() override
    {
        roaming().Remove(Corvane::Shared::Settings::ThemeKey);
        QApplication::setPalette(palette);
    }
    // A missing resource becomes an invalid QColor, which does not equal any of the expected
    // colours.
    static QColor accent() { return AppResources::Color(QStringLiteral("SystemAccentColor")).value_or(QColor()); }

    QPalette palette;
};

TEST_F(ThemeManagerTest, WithoutAStoredThemeGivesTheDefaultAndStoresNothing)
{
    const Theme theme = ThemeManager::CurrentTheme();
    EXPECT_EQ(theme.MainTheme, ApplicationTheme::Dark);
    EXPECT_EQ(theme.AccentColor, QStringLiteral("#772ce8"));
    EXPECT_EQ(theme.ThemeType, 1);
    EXPECT_FALSE(theme.IsDefaultAccentColor);
    // Reading must not write the default back.
    EXPECT_FALSE(roaming().HasKey(Corvane::Shared::Settings::ThemeKey));
}

TEST_F(ThemeManagerTest, StoredTextReadsAsARecordOrFallsBackToTheDefault)
{
    // The theme may be stored as a number, a name or null, where null means that no theme was
    // chosen. An unknown number spoils the whole record: with MainTheme 7 the accent is the
    // default #772ce8, not the stored #00ff00. ThemeType is passed on as it is, and the accent
    // keeps its letter case.
    const struct {
        const char* stored;
        std::optional<ApplicationTheme> mainTheme;
        const char* accent;
        int themeType;
        bool isDefault;
    } cases[] = {
        {R"({"MainTheme":0,"AccentColor":"#00ff00","ThemeType":0,"IsDefaultAccentColor":true})",
         ApplicationTheme::Light, "#00ff00", 0, true},
        {R"({"MainTheme":null,"AccentColor":"#0000FF","ThemeType":0,"IsDefaultAccentColor":false})", std::nullopt,
         "#0000FF", 0, false},
        {R"({"MainTheme":"Light","AccentColor":"#123456","ThemeType":3,"IsDefaultAccentColor":false})",
         ApplicationTheme::Light, "#123456", 3, false},
        // Unreadable records must not stop the application from starting.
        {R"({"MainTheme":7,"AccentColor":"#00ff00"})", ApplicationTheme::Dark, "#772ce8", 1, false},
        {R"({"MainTheme":)", ApplicationTheme::Dark, "#772ce8", 1, false},
        {R"([1,2])", ApplicationTheme::Dark, "#772ce8", 1, false},
        {R"(null)", ApplicationTheme::Dark, "#772ce8", 1, false},
    };
    for (const auto& c : cases) {
        roaming().Insert(Corvane::Shared::Settings::ThemeKey, QString::fromUtf8(c.stored));
        const Theme theme = ThemeManager::CurrentTheme();
        EXPECT_EQ(theme.MainTheme, c.mainTheme) << c.stored;
        EXPECT_EQ(theme.AccentColor, QString::fromUtf8(c.accent)) << c.stored;
        EXPECT_EQ(theme.ThemeType, c.themeType) << c.stored;
        EXPECT_EQ(theme.IsDefaultAccentColor, c.isDefault) << c.stored;
    }
    // An integer in place of text must lead to the default as well, not to an exception from the
    // variant.
    roaming().Insert(Corvane::Shared::Settings::ThemeKey, qint32(5));
    EXPECT_EQ(ThemeManager::CurrentTheme().AccentColor, QStringLiteral("#772ce8")) << "a value of another kind";
}

TEST_F(ThemeManagerTest, UpdateStoresTheRecordAppliesTheAccentAndAnnounces)
{
    int changed = 0;
    auto connection = QObject::connect(&ThemeManager::Events(), &ThemeManager::ThemeChanged, [&] { ++changed; });
    ThemeManager::UpdateTheme(ApplicationTheme::Light, 0, QStringLiteral("#00ff7f"), false);
    // Compares the exact text, so the order of the fields, the compact form and the number 0 for
    // Light are all part of the stored format.
    EXPECT_EQ(storedText(),
              QStringLiteral(R"({"MainTheme":0,"AccentColor":"#00ff7f","ThemeType":0,"IsDefaultAccentColor":false})"));
    EXPECT_EQ(accent(), QColor(0x00, 0xff, 0x7f));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x00, 0xff, 0x7f));

    // No theme is written as null and must read back as no value, not as Light or Dark.
    ThemeManager::UpdateTheme(std::nullopt, 0, QStringLiteral("#102030"), true);
    EXPECT_EQ(storedText(),
              QStringLiteral(R"({"MainTheme":null,"AccentColor":"#102030","ThemeType":0,"IsDefaultAccentColor":true})"));
    EXPECT_EQ(accent(), QColor(0x10, 0x20, 0x30)) << "the four-value form always applies the accent";
    EXPECT_EQ(ThemeManager::CurrentTheme().MainTheme, std::nullopt);
    EXPECT_EQ(changed, 2);
    QObject::disconnect(connection);
}

TEST_F(ThemeManagerTest, RecordFormKeepsTheSystemAccent)
{
    // The record form honours IsDefaultAccentColor: when it is set, the record is stored but the
    // accent in the resources stays as it was. The same record with the flag off then applies
    // #ff0000.
    Theme system;
    system.MainTheme = ApplicationTheme::Dark;
    system.AccentColor = QStringLiteral("#ff0000");
    system.IsDefaultAccentColor = true;
    ThemeManager::UpdateTheme(system);
    EXPECT_EQ(accent(), QColor(1, 2, 3)) << "a system accent is left to the system";
    EXPECT_EQ(ThemeManager::CurrentTheme().AccentColor, QStringLiteral("#ff0000"));

    system.IsDefaultAccentColor = false;
    ThemeManager::UpdateTheme(system);
    EXPECT_EQ(accent(), QColor(0xff, 0, 0));
}

TEST_F(ThemeManagerTest, AccentTakesOnlyAHashAndSixHexDigits)
{
    // Several refused texts would slip through a looser parser: number parsing can take a sign or
    // "0x", pairwise parsing would take "+1", "+2" and "+3", and QColor knows "red" by name. Black
    // is included because a value of zero is still a valid colour. The last literal is split
    // because a hex escape would otherwise swallow the digits after it.
    const struct {
        const char* text;
        std::optional<QColor> applied;
    } cases[] = {
        {"#772ce8", QColor(0x77, 0x2c, 0xe8)},
        {"#772CE8", QColor(0x77, 0x2c, 0xe8)},
        {"#000000", QColor(0, 0, 0)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"772ce8", std::nullopt},
        {"#gg0000", std::nullopt},
        {"#-10000", std::nullopt},
        {"#+1+2+3", std::nullopt},
        {" #772ce8", std::nullopt},
        {"#772ce8\n", std::nullopt},
        {"#0x1234", std::nullopt},
        {"red", std::nullopt},
        {"#\xef\xbc\x91" "23456", std::nullopt}, // a full-width digit
    };
    for (const auto& c : cases) {
        // Resets the accent for each case, so a refused text is compared with (1, 2, 3) and not
        // with the colour of the case before.
        ThemeManager::ChangeAccent(QStringLiteral("#010203"));
        ThemeManager::ChangeAccent(QString::fromUtf8(c.text));
        EXPECT_EQ(accent(), c.applied.value_or(QColor(1, 2, 3))) << '"' << c.text << '"';
        // The brush has to move together with the colour entry, also when the text is refused and
        // both stay put.
        EXPECT_EQ(AppResources::Color(QStringLiteral("SystemControlHighlightAccentBrush")), accent()) << c.text;
    }
}

TEST_F(ThemeManagerTest, AccentRecoloursEverySolidBrushWhoseKeyMentionsAccent)
{
    const QColor old(9, 9, 9);
    // Upper case on purpose: the search for "accent" in a key ignores case.
    AppResources::Set(QStringLiteral("ACCENTFillBrush"), QBrush(old));
    AppResources::Set(QStringLiteral("ListAccentLowBrush"), QBrush(old));
    AppResources::Set(QStringLiteral("PlainForegroundBrush"), QBrush(old));
    // A colour under a matching key, to show that the value's type counts as well as its name.
    AppResources::Set(QStringLiteral("OtherAccentColor"), old);
    // A gradient has no single colour to replace, so it must keep its pattern although its key
    // matches.
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, old);
    AppResources::Set(QStringLiteral("GradientAccentBrush"), QBrush(gradient));

    QList<QString> changedKeys;
    // Connected after the entries above are set, so the list holds only keys changed by
    // ChangeAccent.
    auto connection = QObject::connect(&AppResources::Events(), &AppResources::ResourceChanged,
                                       [&](const QString& key) { changedKeys << key; });
    ThemeManager::ChangeAccent(QStringLiteral("#abcdef"));
    QObject::disconnect(connection);

    const QColor fresh(0xab, 0xcd, 0xef);
    EXPECT_EQ(AppResources::Color(QStringLiteral("ACCENTFillBrush")), fresh);
    EXPECT_EQ(AppResources::Color(QStringLiteral("ListAccentLowBrush")), fresh);
    // This brush was not set by the test, so it shows that the entries already in the resources
    // are recoloured too.
    EXPECT_EQ(AppResources::Color(QStringLiteral("SystemControlBackgroundAccentBrush")), fresh);
    EXPECT_EQ(AppResources::Color(QStringLiteral("PlainForegroundBrush")), old);
    EXPECT_EQ(AppResources::Color(QStringLiteral("OtherAccentColor")), old) << "a colour entry is not a brush";
    EXPECT_EQ(AppResources::Value(QStringLiteral("GradientAccentBrush")).value<QBrush>().style(),
              Qt::LinearGradientPattern);
    EXPECT_TRUE(changedKeys.contains(QStringLiteral("ListAccentLowBrush")));
    EXPECT_FALSE(changedKeys.contains(QStringLiteral("PlainForegroundBrush")));
    EXPECT_EQ(QApplication::palette().color(QPalette::Link), fresh);
}

TEST_F(ThemeManagerTest, PalettesCarryTheAccent)
{
    ThemeManager::ChangeAccent(QStringLiteral("#336699"));
    for (auto theme : {ApplicationTheme::Light, ApplicationTheme::Dark}) {
        const QPalette palette = ThemeManager::PaletteFor(theme);
        EXPECT_EQ(palette.color(QPalette::Highlight), QColor(0x33, 0x66, 0x99));
        // Lightness runs from 0 to 255, so the window colour must lie in the lower half for Dark
        // and in the upper half for Light.
        EXPECT_EQ(palette.color(QPalette::Window).lightness() < 128, theme == ApplicationTheme::Dark);
        // The absolute difference serves both themes, since the text is lighter than the window in
        // one and darker in the other.
        EXPECT_GT(std::abs(palette.color(QPalette::Window).lightness() - palette.color(QPalette::WindowText).lightness()),
                  100)
            << "text stays readable";
    }
}

} // namespace
