/*
 * Tests a grid view that divides its width into equal columns, asks its model for more rows near
 * the end, keeps scroll positions, and reports item clicks. The column arithmetic is checked alone
 * from a table. The rest drives a shown view with a small counting model: each test sets a model,
 * sizes the view with Show, and lets pending events run with Settle before it reads the geometry.
 * Tests that read right after a call, without Settle, do so to require an immediate result.
 */
#include "AdaptiveGridView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Platform::AdaptiveGridView;

// ---- Column computation ----------------------------------------------------------------------

struct ColumnCase {
    const char* name;
    int width;
    double desired;
    AdaptiveGridView::Columns expect;
};

// Covers the pure computation, without a widget: the number of columns and the width of each in
// whole pixels.
class ColumnTable : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTable, FitsAsManyColumnsAsTheDesiredWidthAllowsAndStretchesThem)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(AdaptiveGridView::ComputeColumns(c.width, c.desired), c.expect);
}

// Neither NaN nor infinity can be used as a divisor here, so both must fall back to one full-width
// column.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The count is the width divided by the desired width, rounded down, and the columns then share
// the whole width: 1200 / 280 gives 4 columns of 300, and 999 / 250 gives 3 of 333. There is at
// least one column and a column is at least one pixel wide, so a width of 0 gives { 1, 1 } and a
// tiny desired width in 50 pixels stops at 50 columns.
INSTANTIATE_TEST_SUITE_P(
    Widths, ColumnTable,
    ::testing::Values(ColumnCase{ "exact_fit", 1000, 250, { 4, 250 } },
                      ColumnCase{ "remainder_stretches", 1200, 280, { 4, 300 } },
                      ColumnCase{ "just_short_of_a_column", 999, 250, { 3, 333 } },
                      ColumnCase{ "narrower_than_one_item", 200, 250, { 1, 200 } },
                      ColumnCase{ "zero_width", 0, 250, { 1, 1 } },
                      ColumnCase{ "negative_width", -40, 250, { 1, 1 } },
                      ColumnCase{ "zero_desired", 1000, 0, { 1, 1000 } },
                      ColumnCase{ "negative_desired", 1000, -5, { 1, 1000 } },
                      ColumnCase{ "nan_desired", 1000, Nan, { 1, 1000 } },
                      ColumnCase{ "infinite_desired", 1000, Inf, { 1, 1000 } },
                      ColumnCase{ "tiny_desired_one_pixel_columns", 50, 0.001, { 50, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The view --------------------------------------------------------------------------------

// A list that hands out `pageSize` more rows each time it is asked, up to `total`.
class PagedModel : public QAbstractListModel {
public:
    // With a page size and total of 0, the initial rows make a fixed list, since canFetchMore is
    // then false from the start.
    PagedModel(int pageSize, int total, int initial = 0) : _page(pageSize), _total(total), _rows(initial) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : _rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && _rows < _total; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid())
            return;
        ++fetches;
        // The last page is cut to the total. The last row given to beginInsertRows is inclusive,
        // so going from 90 to 120 rows announces 90 to 119. Callers must check canFetchMore first,
        // or the range would be empty.
        const int next = std::min(_rows + _page, _total);
        beginInsertRows({}, _rows, next - 1);
        _rows = next;
        endInsertRows();
    }

    int fetches = 0;

private:
    int _page;
    int _total;
    int _rows;
};

// Handling one event can post another, such as a layout that leads to a fetch and then a new
// layout, so one pass may not be enough.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class AdaptiveGridViewTest : public ::testing::Test {
protected:
    // Sizes the view so that its items can fill `layoutWidth`: the viewport beside a scroll bar,
    // less the pixel the list view keeps free at the right edge.
    void Show(int layoutWidth, int height = 600)
    {
        // The difference to the maximum viewport is the frame; the scroll bar and the spare pixel
        // are added so that exactly layoutWidth is left for items.
        const int chrome = view.width() - view.maximumViewportSize().width()
                           + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
        view.resize(layoutWidth + chrome, height);
        view.show();
        Settle();
    }

    // Declared in the fixture, so it outlives the models, which are locals of the tests.
    AdaptiveGridView view;
};

TEST_F(AdaptiveGridViewTest, ItemsFillTheColumnsAndFollowResizes)
{
    PagedModel model(0, 0, 40);
    view.setModel(&model);
    view.SetDesiredWidth(280);
    Show(1200);

    EXPECT_EQ(view.CurrentColumns(), (AdaptiveGridView::Columns{ 4, 300 }));
    // 300 * 9 / 16 is 168.75, and the fraction is dropped.
    EXPECT_EQ(view.ItemSize(), QSize(300, 168)); // 16:9
    EXPECT_EQ(view.visualRect(model.index(1)), QRect(300, 0, 300, 168));
    EXPECT_EQ(view.visualRect(model.index(4)).topLeft(), QPoint(0, 168));

    Show(620);
    EXPECT_EQ(view.CurrentColumns(), (AdaptiveGridView::Columns{ 2, 310 }));
    // With two columns, index 3 is the second item of the second row; its top is one item height
    // down, 310 * 9 / 16 cut to 174.
    EXPECT_EQ(view.visualRect(model.index(3)).topLeft(), QPoint(310, 174));

    // Replaces the 16:9 rule. At 620 pixels a desired width of 150 gives four columns of 155, so
    // the height is 195 and index 4 starts the second row.
    view.SetItemHeightForWidth([](int width) { return width + 40; });
    view.SetDesiredWidth(150);
    Settle();
    EXPECT_EQ(view.ItemSize(), QSize(155, 195));
    EXPECT_EQ(view.visualRect(model.index(4)).topLeft(), QPoint(0, 195));
}

TEST_F(AdaptiveGridViewTest, AsksAnIncrementalModelForMoreNearTheEndAndStopsWhenItHasNoMore)
{
    PagedModel model(30, 120);
    view.setModel(&model);
    view.SetDesiredWidth(250);
    Show(1000, 400);
    // The empty view asks at once, and again while the last item is still on screen.
    ASSERT_GE(model.rowCount(), 30);
    // Thirty items in four columns make eight rows of 140 pixels, more than the 400 shown, so the
    // view has no need to read the whole list.
    ASSERT_LT(model.rowCount(), 120);

    QScrollBar* bar = view.verticalScrollBar();
    const int rows = model.rowCount();
    bar->setValue(bar->maximum() - bar->pageStep() / 2); // near the end, not at it
    Settle();
    EXPECT_GT(model.rowCount(), rows);

    // The bound of 20 turns a view that stops asking into a failed check below and not an endless
    // loop.
    for (int i = 0; i < 20 && model.canFetchMore({}); ++i) {
        bar->setValue(bar->maximum());
        Settle();
    }
    EXPECT_EQ(model.rowCount(), 120);
    // Once the model has no more, moving away from the end and back must not call fetchMore again.
    const int fetches = model.fetches;
    bar->setValue(0);
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    Settle();
    EXPECT_EQ(model.fetches, fetches);
}

TEST_F(AdaptiveGridViewTest, RestoresAScrollPositionRightAfterTheModelComesBack)
{
    PagedModel model(0, 0, 300);
    view.setModel(&model);
    Show(1000, 400);
    view.ScrollToVerticalOffset(1234);
    ASSERT_EQ(view.VerticalOffset(), 1234);

    view.setModel(nullptr);
    Settle();
    EXPECT_EQ(view.VerticalOffset(), 0);

    view.setModel(&model);
    view.ScrollToVerticalOffset(1234); // before any event-loop turn lays the items out
    EXPECT_EQ(view.VerticalOffset(), 1234);

    // An offset past the end is cut to the last reachable position.
    view.ScrollToVerticalOffset(1'000'000);
    EXPECT_EQ(view.VerticalOffset(), view.verticalScrollBar()->maximum());

    // Setting the model again and again leaves one selection model, not one per setting.
    for (int i = 0; i < 5; ++i) {
        // Qt makes a new selection model on each setModel and does not delete the old one, so the
        // view has to dispose of it.
        view.setModel(nullptr);
        view.setModel(&model);
    }
    Settle();
    // Deferred deletions are not sure to run in processEvents outside an event loop, so they are
    // sent by hand before counting.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChildren<QItemSelectionModel*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(AdaptiveGridViewTest, ReportsClicksAndEnterWithTheItemIndex)
{
    PagedModel model(0, 0, 20);
    view.setModel(&model);
    Show(1000);
    QList<int> clicks;
    QObject::connect(&view, &AdaptiveGridView::ItemClick, [&](const QModelIndex& index) { clicks << index.row(); });

    // The point is in viewport coordinates, so the mouse events go to the viewport, while the key
    // event further down goes to the view.
    const QPointF at = view.visualRect(model.index(5)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Press and release hit the same item, and together they must report one click.
    QApplication::sendEvent(view.viewport(), &press);
    QApplication::sendEvent(view.viewport(), &release);
    EXPECT_EQ(clicks, QList<int>{ 5 });
    // The right button opens menus, not items.
    QMouseEvent rightPress(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::RightButton,
                             Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &rightPress);
    QApplication::sendEvent(view.viewport(), &rightRelease);
    EXPECT_EQ(clicks, QList<int>{ 5 });

    view.setCurrentIndex(model.index(7));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    // Making item 7 current must not report a click by itself: the Return key adds the only new
    // entry.
    EXPECT_EQ(clicks, (QList<int>{ 5, 7 }));
}

} // namespace
