/*
 * Checks that the settings dialog shows what is stored when it is built and writes each change at
 * once. Tests put values into the settings store, build a dialog, act on its controls and read the
 * result back from the store, the theme manager or the application resources. Store, theme and
 * application palette are shared by the whole process, so the fixture resets them around each
 * test. The last tests cover the reading of colour palettes and the panel buttons that open
 * dialogs.
 */
#include "AppResources.h"
#include "Data/ThemeManager.h"
#include "UserControls/AboutUC.h"
#include "UserControls/AccountManagerUC.h"
#include "UserControls/Dialogs/ChangeLogDialog.h"
#include "UserControls/Dialogs/SettingsDialog.h"
#include "Dialogs/DonateDialog.h"

#include "ApplicationData.h"
#include "Settings.h"
#include "UISettings.h"
#include "FakeHttpServer.h"
#include "WaitUntil.h"
#include "Config/AppConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using Corvane::ApplicationTheme;
using Corvane::SettingsDialog;
using Corvane::Theme;
using Corvane::ThemeManager;
using Corvane::Shared::Settings;

// A file that cannot be opened reads as empty, so one that is missing both before and after
// compares as unchanged.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the raw record past the theme manager, so a test can plant any content. It must run
// before the dialog is built.
void storeTheme(const char* json)
{
    Platform::ApplicationData::RoamingSettings().Insert(Settings::ThemeKey, QString::fromUtf8(json));
}

// Finds the row of a palette colour, in any letter case, or -1 when the palette lacks it.
int rowOf(const SettingsDialog& dialog, const QString& accent)
{
    const auto colours = dialog.Colors();
    // Skips row 0, the system entry, whose accent could equal a palette colour and hide the real
    // row.
    for (int i = 1; i < colours.size(); ++i) {
        if (colours[i].AccentColor.compare(accent, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ApplicationData::RoamingSettings().Remove(Settings::ThemeKey);
        // Follows the removal, so that the settings are set up from a store without a theme
        // record.
        Settings::InitSettings();
        palette = QApplication::palette();
    }
    void TearDown() override
    {
        Platform::ApplicationData::RoamingSettings().Remove(Settings::ThemeKey);
        // The local settings that the tests here write; a test that writes another key must add it
        // to this list.
        for (const QString& key : {Settings::QualityKey, Settings::FPSKey, Settings::ShowChatKey, Settings::LiveTileKey,
                                   Settings::NotiKey})
            Platform::ApplicationData::LocalSettings().Remove(key);
        Settings::InitSettings();
        // Choosing a theme or accent can change the application's palette, which outlives the
        // test.
        QApplication::setPalette(palette);
    }
    // Asked from the platform each time, since the accent depends on the machine. It uses the
    // dialog's own text form, because the tests compare it as a string.
    static QString systemAccent()
    {
        return SettingsDialog::AccentText(Platform::UISettings().GetColorValue(Platform::UIColorType::Accent));
    }

    QPalette palette;
};

TEST_F(SettingsDialogTest, OpeningShowsTheStoredValuesAndWritesNothing)
{
    Settings::SetValue(Settings::LiveTileKey, true);
    Settings::SetValue(Settings::NotiKey, false);
    Settings::SetValue(Settings::ShowChatKey, false);
    storeTheme(R"({"MainTheme":0,"AccentColor":"#0078D7","ThemeType":0,"IsDefaultAccentColor":false})");
    const QString local = Platform::ApplicationData::LocalSettings().FilePath();
    const QString roaming = Platform::ApplicationData::RoamingSettings().FilePath();
    // Taken after the values are stored and before the dialog exists, so any difference later
    // comes from opening it.
    const QByteArray localBefore = fileBytes(local);
    const QByteArray roamingBefore = fileBytes(roaming);

    SettingsDialog dialog;
    EXPECT_TRUE(dialog.LiveTileToggle->isChecked());
    EXPECT_FALSE(dialog.NotiToggle->isChecked());
    EXPECT_FALSE(dialog.ShowChatCB->isChecked());
    EXPECT_TRUE(dialog.LightBtn->isChecked());
    EXPECT_EQ(dialog.Theme(), ApplicationTheme::Light);
    EXPECT_EQ(dialog.MaxQualityCBB->currentIndex(), -1) << "the automatic default matches no preset";
    EXPECT_EQ(dialog.ColorsCBB->currentRow(), rowOf(dialog, "#0078d7")) << "colours match in any letter case";
    EXPECT_GT(dialog.ColorsCBB->currentRow(), 0);
    EXPECT_EQ(fileBytes(local), localBefore);
    EXPECT_EQ(fileBytes(roaming), roamingBefore);
}

TEST_F(SettingsDialogTest, QualityPresets)
{
    ASSERT_EQ(SettingsDialog::Qualities().size(), 8);
    // A preset is shown only when both height and frame rate match: 144 at 30 gives "144p", but
    // 144 at 60 gives nothing, and neither does 900, which is no preset height.
    const struct {
        qint32 quality;
        qint32 fps;
        const char* selected; // nullptr: none
    } stored[] = {{-1, 30, nullptr}, {1080, 30, "1080p"}, {1080, 60, "1080p60"}, {720, 60, "720p60"},
                  {144, 30, "144p"}, {144, 60, nullptr},  {900, 30, nullptr}};
    for (const auto& c : stored) {
        Settings::SetValue(Settings::QualityKey, c.quality);
        Settings::SetValue(Settings::FPSKey, c.fps);
        // A new dialog for each row, because the stored values are read when it is built.
        SettingsDialog dialog;
        // A combo box without a selection has an empty current text, which is what the null name
        // stands for.
        EXPECT_EQ(dialog.MaxQualityCBB->currentText(), c.selected ? QString::fromLatin1(c.selected) : QString())
            << c.quality << "/" << c.fps;
    }

    SettingsDialog dialog;
    // The other direction: one choice writes two settings. Going from "720p60" to "1080p" must
    // also bring the frame rate back from 60 to 30.
    const struct {
        const char* name;
        qint32 quality;
        qint32 fps;
    } chosen[] = {{"720p60", 720, 60}, {"1080p", 1080, 30}, {"240p", 240, 30}};
    for (const auto& c : chosen) {
        dialog.MaxQualityCBB->setCurrentText(QString::fromLatin1(c.name));
        EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::QualityKey), c.quality) << c.name;
        EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::FPSKey), c.fps) << c.name;
    }
}

TEST_F(SettingsDialogTest, SwitchesWriteAtOnce)
{
    SettingsDialog dialog;
    dialog.LiveTileToggle->click();
    EXPECT_EQ(Settings::GetValueAs<bool>(Settings::LiveTileKey), true);
    dialog.NotiToggle->click();
    EXPECT_EQ(Settings::GetValueAs<bool>(Settings::NotiKey), true);
    // The second click checks that switching off is written too, not only switching on.
    dialog.NotiToggle->click();
    EXPECT_EQ(Settings::GetValueAs<bool>(Settings::NotiKey), false);
    // The starting state is read from the dialog, so this check holds whatever the default is.
    const bool chat = dialog.ShowChatCB->isChecked();
    dialog.ShowChatCB->click();
    EXPECT_EQ(Settings::GetValueAs<bool>(Settings::ShowChatKey), !chat);
}

TEST_F(SettingsDialogTest, WithNoStoredThemeDarkAndTheDefaultAccentAreShown)
{
    SettingsDialog dialog;
    EXPECT_TRUE(dialog.DarkBtn->isChecked());
    // Stops on 0 or -1, because the row is used as an index below and 0 would be the system entry.
    ASSERT_GT(dialog.ColorsCBB->currentRow(), 0);
    EXPECT_EQ(dialog.Colors()[dialog.ColorsCBB->currentRow()].AccentColor, "#772ce8");
    EXPECT_EQ(dialog.Colors()[0].Name, "System");
    EXPECT_EQ(dialog.Colors()[0].AccentColor, systemAccent());
    // The system accent is text in upper case, while the default accent above is in lower case;
    // exact string comparisons depend on this.
    EXPECT_EQ(dialog.Colors()[0].AccentColor, dialog.Colors()[0].AccentColor.toUpper());
}

TEST_F(SettingsDialogTest, ThemeButtonsAndAccentsWriteTheRecord)
{
    // One action on a fresh dialog and the theme record expected after it.
    struct Case {
        const char* stored;          // the record before the dialog opens
        std::function<void(SettingsDialog&)> act;
        // Without a value when the default button was pressed, so no fixed theme is stored.
        std::optional<ApplicationTheme> mainTheme;
        QString accent;              // empty: the system accent
        bool isDefault;
    };
    // Builds an action that looks up the row only once the dialog exists. It copies just the
    // pointer, which stays valid because the callers pass string literals.
    const auto select = [](const char* accent) {
        return [accent](SettingsDialog& d) { d.ColorsCBB->setCurrentRow(rowOf(d, QString::fromLatin1(accent))); };
    };
    // The first four cases start without a record, so the dark theme and the default accent fill
    // in what the action does not set: clicking the light button writes Light together with
    // "#772ce8". Picking row 0 writes the system accent and sets the flag.
    const QList<Case> cases{
        {nullptr, [](SettingsDialog& d) { d.LightBtn->click(); }, ApplicationTheme::Light, "#772ce8", false},
        {nullptr, [](SettingsDialog& d) { d.DefaultBtn->click(); }, std::nullopt, "#772ce8", false},
        {nullptr, select("#d13438"), ApplicationTheme::Dark, "#d13438", false},
        {nullptr, [](SettingsDialog& d) { d.ColorsCBB->setCurrentRow(0); }, ApplicationTheme::Dark, QString(), true},
        // "System" stays the system's accent whichever handler writes.
        {R"({"MainTheme":1,"AccentColor":"#123456","ThemeType":0,"IsDefaultAccentColor":true})",
         [](SettingsDialog& d) { d.LightBtn->click(); }, ApplicationTheme::Light, QString(), true},
        // A stored accent the palette lacks: no colour is chosen and the buttons keep it.
        {R"({"MainTheme":0,"AccentColor":"#abcdef","ThemeType":0,"IsDefaultAccentColor":false})",
         [](SettingsDialog& d) { d.DarkBtn->click(); }, ApplicationTheme::Dark, "#abcdef", false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A case without a record must remove the one left by the case before it.
        if (c.stored)
            storeTheme(c.stored);
        else
            Platform::ApplicationData::RoamingSettings().Remove(Settings::ThemeKey);
        SettingsDialog dialog;
        c.act(dialog);
        const Theme theme = ThemeManager::CurrentTheme();
        EXPECT_EQ(theme.MainTheme, c.mainTheme) << "case " << i;
        // Compared as exact text, so the accents in the table must use the letter case that is
        // written to the record.
        EXPECT_EQ(theme.AccentColor, c.accent.isEmpty() ? systemAccent() : c.accent) << "case " << i;
        EXPECT_EQ(theme.IsDefaultAccentColor, c.isDefault) << "case " << i;
        EXPECT_EQ(theme.ThemeType, 0) << "case " << i;
        // Compared as colours, where the letter case of the text does not matter.
        EXPECT_EQ(Corvane::AppResources::Color(QStringLiteral("SystemAccentColor")),
                  QColor(c.accent.isEmpty() ? systemAccent() : c.accent))
            << "the accent applies at once, case " << i;
    }
}

TEST_F(SettingsDialogTest, AClickBesideTheSwatchesKeepsTheChosenOneMarked)
{
    SettingsDialog dialog;
    const int chosen = dialog.ColorsCBB->currentRow();
    ASSERT_GT(chosen, 0);
    // Clears the selection but leaves the current row as it is, so the dialog has to mark that row
    // again.
    dialog.ColorsCBB->clearSelection();
    EXPECT_TRUE(dialog.ColorsCBB->item(chosen)->isSelected());
    EXPECT_EQ(dialog.ColorsCBB->currentRow(), chosen);
}

TEST_F(SettingsDialogTest, AMainThemeChangeSaysItAppliesAtTheNextStart)
{
    SettingsDialog dialog;
    // The dialog is never shown here, so the test asks for the note's own hidden flag and not
    // whether it is on screen.
    EXPECT_TRUE(dialog.ThemeNoteTB->isHidden());
    dialog.LightBtn->click();
    EXPECT_FALSE(dialog.ThemeNoteTB->isHidden());
    // The comparison is with the theme in use: the record says Light by now, yet choosing Dark
    // hides the note.
    dialog.DarkBtn->click();
    EXPECT_TRUE(dialog.ThemeNoteTB->isHidden()) << "back to the theme in use";
}

TEST_F(SettingsDialogTest, UnreadablePalettesGiveNoEntries)
{
    using Corvane::ThemeColor;
    EXPECT_TRUE(ThemeColor::ReadPalette("not json").isEmpty());
    // Valid JSON, but a single object where a list is expected.
    EXPECT_TRUE(ThemeColor::ReadPalette(R"({"Name":"x"})").isEmpty());
    // Only the first of four elements survives. An extra field does no harm, while a colour given
    // by name, a bare number and an entry without a colour are each dropped without losing the
    // rest.
    const auto palette = ThemeColor::ReadPalette(
        R"([{"Name":"Ok","AccentColor":"#00FF00","Other":1},{"Name":"Bad","AccentColor":"green"},7,{"Name":"No colour"}])");
    ASSERT_EQ(palette.size(), 1);
    EXPECT_EQ(palette[0].Name, "Ok");
    const auto packaged = ThemeColor::Palette();
    ASSERT_GE(packaged.size(), 6);
    // The packaged palette starts with the default accent itself; the dialog's own list has the
    // system entry at that place.
    EXPECT_EQ(packaged[0].AccentColor, "#772ce8");
}

// Finds the first visible top-level widget of the given type, or null. The buttons hand back no
// pointer, so an opened dialog has to be looked up this way.
template <typename T>
T* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST_F(SettingsDialogTest, AccountPanelButtonsOpenNewDialogs)
{
    CorvaneFakes::FakeHttpServer documents;
    // Points the donation documents at the local server. This must happen before the donate button
    // is clicked, as the dialog requests them when it opens.
    Corvane::Shared::AppConfig::Override(
        {{"donations", {{"documentsRoot", documents.BaseUrl().toString().toStdString() + "/"}}}});
    Corvane::AccountManagerUC panel;
    EXPECT_FALSE(panel.SettingsBtn->isHidden()) << "also for a signed-out viewer";
    panel.SettingsBtn->click();
    // Becomes null by itself when the dialog is deleted, which is how the test sees that it is
    // gone.
    QPointer<SettingsDialog> settings = shownDialog<SettingsDialog>();
    ASSERT_FALSE(settings.isNull());
    settings->Hide();
    // Called outside a running event loop, deleteLater waits for the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settings.isNull()) << "a closed dialog goes away";

    panel.DonateBtn->click();
    QPointer<Quillet::Dialogs::DonateDialog> donate = shownDialog<Quillet::Dialogs::DonateDialog>();
    ASSERT_FALSE(donate.isNull());
    // Keeps the dialog open until both of its requests have reached the server.
    EXPECT_TRUE(documents.WaitForRequests(2));
    donate->Hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(donate.isNull());
    // The override holds for the whole process, so it is taken back for the tests that follow.
    Corvane::Shared::AppConfig::ClearOverride();
}

} // namespace
