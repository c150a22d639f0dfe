/*
 * Checks the suggestion list apart from any text box logic: how the highlight moves, where the
 * popup opens against an anchor, and which row a click reports. The highlight tests need no
 * visible window, while placement and clicks work on shown widgets because they depend on real
 * geometry and input.
 */
#include "UserControls/SuggestionPopup.h"

#include "WidgetInput.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Corvane::SuggestionPopup;

struct HighlightCase {
    int from;
    int step;
    int expected;
};

// Three entries; -1 is "nothing highlighted".
class SuggestionPopupHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(SuggestionPopupHighlight, WrapsRoundTheEnds)
{
    SuggestionPopup popup(6, nullptr);
    popup.addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    // Sets the starting point directly; -1 clears the current row.
    popup.setCurrentRow(GetParam().from);

    EXPECT_EQ(popup.MoveHighlight(GetParam().step), GetParam().expected);
    EXPECT_EQ(popup.currentRow(), GetParam().expected);
}

// Stepping on from 2 passes the end and gives 0. Stepping back from -1 must give 2, which plain
// modulo arithmetic would miss: (-1 - 1 + 3) % 3 is 1.
INSTANTIATE_TEST_SUITE_P(Steps, SuggestionPopupHighlight,
    ::testing::Values(HighlightCase { -1, 1, 0 }, HighlightCase { -1, -1, 2 }, HighlightCase { 0, 1, 1 },
        HighlightCase { 2, 1, 0 }, HighlightCase { 0, -1, 2 }, HighlightCase { 1, -1, 0 }));

TEST(SuggestionPopupTest, AnEmptyListHasNothingToHighlight)
{
    SuggestionPopup popup(6, nullptr);
    EXPECT_EQ(popup.MoveHighlight(1), -1);
    EXPECT_EQ(popup.MoveHighlight(-1), -1);
}

TEST(SuggestionPopupTest, OpensAsWideAsTheAnchorUnderOrOverItAndNeverTakesTheFocus)
{
    QWidget window;
    auto* anchor = new QLineEdit(&window);
    anchor->setGeometry(20, 200, 240, 30);
    window.resize(400, 400);
    ASSERT_TRUE(WidgetInput::ShowActive(&window));
    anchor->setFocus();
    // Without this the later focus check would say nothing about whether opening the popup took
    // the focus.
    ASSERT_TRUE(anchor->hasFocus());

    SuggestionPopup popup(2, &window);
    popup.addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    // The popup was made for two rows but holds three entries, so its height is the frame on both
    // sides plus two rows.
    const int twoRows = 2 * popup.frameWidth() + popup.sizeHintForRow(0) + popup.sizeHintForRow(1);
    const QPoint anchorTop = anchor->mapToGlobal(QPoint(0, 0));

    popup.Open(anchor, SuggestionPopup::Side::Below);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.geometry(), QRect(anchorTop + QPoint(0, anchor->height()), QSize(anchor->width(), twoRows)));
    EXPECT_TRUE(anchor->hasFocus());

    // Above, the popup's bottom edge meets the anchor's top, so it starts a full popup height
    // higher.
    popup.Place(anchor, SuggestionPopup::Side::Above);
    EXPECT_EQ(popup.geometry(), QRect(anchorTop - QPoint(0, twoRows), QSize(anchor->width(), twoRows)));
}

TEST(SuggestionPopupTest, AClickReportsTheRowOfTheEntry)
{
    QWidget window;
    window.resize(300, 300);
    window.show();
    SuggestionPopup popup(6, &window);
    popup.addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    popup.Open(&window, SuggestionPopup::Side::Below);
    std::vector<int> clicked;
    QObject::connect(&popup, &SuggestionPopup::EntryClicked, [&clicked](int row) { clicked.push_back(row); });

    // Rows count from zero, so row 2 is "c".
    WidgetInput::ClickRow(&popup, 2);

    EXPECT_EQ(clicked, std::vector<int> { 2 });
}

} // namespace
