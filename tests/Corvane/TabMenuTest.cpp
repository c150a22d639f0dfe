/*
 * Exercises the tab menu through its index, through clicks on its inner list and through the
 * indicator that marks the selection. The fixture records the selected index at each
 * SelectionChanged, so a test sees both how often the signal came and which index was already in
 * force at that time. Indicator positions are polled because the marker may need time to arrive.
 */
#include "UserControls/TabMenu.h"

#include "AppResources.h"

#include "WaitUntil.h"
#include "WidgetInput.h"

#include <QBrush>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using Corvane::TabMenu;

class TabMenuTest : public ::testing::Test {
protected:
    TabMenuTest()
    {
        menu.SetItems({ QStringLiteral("Discover"), QStringLiteral("Following"), QStringLiteral("Browse") });
        menu.resize(400, menu.sizeHint().height());
        // Connected after the entries are set, so filling the menu leaves no trace in the list.
        QObject::connect(&menu, &TabMenu::SelectionChanged, [this] { raised << menu.SelectedIndex(); });
    }

    // Where the indicator should sit: under the entry, as wide as it, on the menu's bottom edge.
    QRect ExpectedIndicator(int row) const
    {
        // The item's rectangle is relative to the list's viewport, while the indicator is placed
        // in the menu, so the corner is mapped across first.
        const QRect item = menu.List()->visualItemRect(menu.List()->item(row));
        const QPoint origin = menu.List()->viewport()->mapTo(&menu, item.topLeft());
        return { origin.x(), menu.height() - menu.Indicator()->height(), item.width(), menu.Indicator()->height() };
    }

    TabMenu menu;
    QList<int> raised;
};

TEST_F(TabMenuTest, SettingTheIndexSelectsAndRaisesOnlyOnAChange)
{
    EXPECT_EQ(menu.Items(), (QStringList { "Discover", "Following", "Browse" }));
    EXPECT_EQ(menu.SelectedIndex(), -1);
    menu.SetSelectedIndex(1);
    // The same index again must stay silent, which leaves a single 1 in the list.
    menu.SetSelectedIndex(1);
    EXPECT_EQ(menu.SelectedIndex(), 1);
    EXPECT_EQ(raised, QList<int> { 1 });
    menu.SetSelectedIndex(7);
    EXPECT_EQ(menu.SelectedIndex(), -1) << "an index outside the entries selects nothing";
}

TEST_F(TabMenuTest, AClickOnTheSelectedEntryRaisesAgain)
{
    ASSERT_TRUE(WidgetInput::ShowActive(&menu));
    menu.SetSelectedIndex(0);
    // Selecting row 0 has already raised once; clearing leaves just what the clicks cause.
    raised.clear();
    // The selection does not change here, so the signal has to come from the click itself.
    WidgetInput::ClickRow(menu.List(), 0);
    EXPECT_EQ(raised, QList<int> { 0 });
    WidgetInput::ClickRow(menu.List(), 2);
    ASSERT_FALSE(raised.isEmpty());
    // Looks at the last value only, as a click on another row may raise more than once.
    EXPECT_EQ(raised.last(), 2);
    EXPECT_EQ(menu.SelectedIndex(), 2);
}

TEST_F(TabMenuTest, IndicatorAppearsWithASelectionAndFollowsIt)
{
    ASSERT_TRUE(WidgetInput::ShowActive(&menu));
    EXPECT_FALSE(menu.Indicator()->isVisible()) << "hidden until something is selected";
    menu.SetSelectedIndex(0);
    EXPECT_TRUE(CorvaneFakes::WaitUntil([&] { return menu.Indicator()->geometry() == ExpectedIndicator(0); }, 2000));
    EXPECT_TRUE(menu.Indicator()->isVisible());
    menu.SetSelectedIndex(2);
    EXPECT_TRUE(CorvaneFakes::WaitUntil([&] { return menu.Indicator()->geometry() == ExpectedIndicator(2); }, 2000))
        << "indicator at " << menu.Indicator()->geometry().x() << "," << menu.Indicator()->geometry().width();
    // Guards the test itself: with equal positions the second wait would pass even if the
    // indicator had never moved.
    EXPECT_NE(ExpectedIndicator(0).x(), ExpectedIndicator(2).x());
}

TEST_F(TabMenuTest, AccentIndicatorFollowsTheAccentBrush)
{
    const QString key = QStringLiteral("SystemControlBackgroundAccentBrush");
    // The resources are shared by the whole process, so the old brush is put back at the end.
    const QVariant before = Corvane::AppResources::Value(key);
    Corvane::AppResources::Set(key, QBrush(QColor(0x12, 0x34, 0x56)));
    menu.SetAccentIndicator(true);
    EXPECT_TRUE(menu.Indicator()->styleSheet().contains(QStringLiteral("#123456")));
    // Changes the resource without another call to the menu, which must pick up the new colour by
    // itself.
    Corvane::AppResources::Set(key, QBrush(QColor(0xab, 0xcd, 0xef)));
    EXPECT_TRUE(menu.Indicator()->styleSheet().contains(QStringLiteral("#abcdef")));
    Corvane::AppResources::Set(key, before);
}

} // namespace
