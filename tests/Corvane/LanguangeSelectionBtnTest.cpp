/*
 * Checks the language picker through its own widgets: the table it offers, the choice it restores
 * from the settings, and what closing the flyout announces and stores. The button takes up the
 * stored choice when constructed, so a test writes Settings::Langs first and builds the button
 * afterwards. That setting is shared between tests, so those that depend on it set their own
 * starting value.
 */
#include "Settings.h"
#include "UserControls/LanguangeSelectionBtn.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Corvane::LanguangeSelectionBtn;
using Corvane::Shared::Settings;

// Finds the item by the code kept in its user role. Successive calls set the order of the choice;
// a code that is not listed changes nothing.
void Select(LanguangeSelectionBtn& button, const QString& code, bool selected = true)
{
    for (int row = 0; row < button.LV()->count(); ++row) {
        if (button.LV()->item(row)->data(Qt::UserRole).toString() == code)
            button.LV()->item(row)->setSelected(selected);
    }
}

// The fallback text tells a missing setting apart from a stored empty list, "[]".
QString Stored()
{
    return Settings::GetValueAs<QString>(Settings::Langs).value_or("(none)");
}

TEST(LanguangeSelectionBtnTest, ThePackagedTableListsLanguagesByCodeInFileOrder)
{
    const auto langs = LanguangeSelectionBtn::GetLangs();
    ASSERT_GE(langs.size(), 10);
    EXPECT_EQ(langs[0].Code, "en");
    EXPECT_EQ(langs[0].Name, "English");
    QStringList codes;
    for (const auto& lang : langs) {
        EXPECT_FALSE(lang.Name.isEmpty()) << lang.Code.toStdString();
        codes << lang.Code;
    }
    // removeDuplicates returns how many entries it removed, so 0 means the codes are unique.
    EXPECT_EQ(codes.removeDuplicates(), 0);
    EXPECT_TRUE(codes.contains("de") && codes.contains("ja"));
}

TEST(LanguangeSelectionBtnTest, TheStoredChoiceIsChosenAgainInItsOrder)
{
    Settings::SetValue(Settings::Langs, QStringLiteral(R"(["ja","de"])"));
    LanguangeSelectionBtn button;
    EXPECT_EQ(button.Langs(), (QStringList{ "ja", "de" }));
    EXPECT_FALSE(button.CountBorder()->isHidden());
    EXPECT_EQ(button.CountTB()->text(), "2");

    // Unreadable text must behave like an empty choice, with the count hidden.
    for (const QString& stored : { QStringLiteral("[]"), QStringLiteral("not json") }) {
        Settings::SetValue(Settings::Langs, stored);
        LanguangeSelectionBtn empty;
        EXPECT_TRUE(empty.Langs().isEmpty()) << stored.toStdString();
        EXPECT_TRUE(empty.CountBorder()->isHidden());
    }
}

TEST(LanguangeSelectionBtnTest, ClosingTheFlyoutAnnouncesAndStoresOnlyAChange)
{
    Settings::SetValue(Settings::Langs, QStringLiteral("[]"));
    LanguangeSelectionBtn button;
    QList<QStringList> updates;
    QObject::connect(&button, &LanguangeSelectionBtn::LangsUpdated, [&](const QStringList& langs) { updates << langs; });

    // Opening and closing without a change must neither emit the signal nor alter the setting.
    button.OpenFlyout();
    button.CloseFlyout();
    EXPECT_EQ(updates.size(), 0);
    EXPECT_EQ(Stored(), "[]");

    button.OpenFlyout();
    Select(button, "fr");
    Select(button, "en");
    button.CloseFlyout();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0], (QStringList{ "fr", "en" })) << "in the order chosen";
    EXPECT_EQ(Stored(), R"(["fr","en"])");
    EXPECT_EQ(button.CountTB()->text(), "2");

    // The same languages chosen in another order are another choice.
    button.OpenFlyout();
    // Deselecting "fr" leaves "en"; selecting it again appends it, giving "en", "fr".
    Select(button, "fr", false);
    Select(button, "fr");
    button.CloseFlyout();
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[1], (QStringList{ "en", "fr" }));

    button.OpenFlyout();
    button.ClearBtn()->click();
    EXPECT_TRUE(button.IsFlyoutOpen()) << "clearing keeps the flyout open";
    button.CloseFlyout();
    ASSERT_EQ(updates.size(), 3);
    EXPECT_TRUE(updates[2].isEmpty());
    EXPECT_EQ(Stored(), "[]");
    EXPECT_TRUE(button.CountBorder()->isHidden());
}

} // namespace
