/*
 * Lays out children in equal-width columns, giving the next child to the column that is shortest
 * so far. Place does this calculation for a given size without changing the panel; heightForWidth,
 * MeasureOverride and ArrangeOverride build on it, so measuring and placing follow one rule. When
 * Qt assigns a rectangle, setGeometry stores it and ArrangeOverride turns the computed positions
 * into pixel geometry for the items. MeasureOverride and ArrangeOverride also record the column
 * width, while changes to items or settings invalidate the layout to get another pass.
 */
#include "PinterestPanel.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Corvane {

namespace {

constexpr double Unbounded = std::numeric_limits<double>::infinity();
// No screen shows more; it keeps the column arithmetic finite for absurdly thin columns.
constexpr double MaxColumns = 1e9;

// The clamp comes before the rounding because std::lround has no defined result for infinity or
// values beyond its range. The limit is the largest size Qt gives a widget.
int ToPixel(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX))));
}

// Rounds the edges rather than the size, so neighbouring columns meet without a gap.
QRect ToPixels(const QRectF& rect)
{
    // Two columns of 100.5 have edges at 0, 100.5 and 201, which round to 0, 101 and 201: widths
    // of 101 and 100. Rounding the widths themselves would give 101 twice and overshoot by one.
    const int left = ToPixel(rect.left());
    const int top = ToPixel(rect.top());
    return QRect(left, top, ToPixel(rect.right()) - left, ToPixel(rect.bottom()) - top);
}

} // namespace

PinterestPanel::PinterestPanel(QWidget* parent) : QLayout(parent)
{
    // Padding takes the place of the layout's own margins.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and QLayout's destructor does not delete them. Deleting a widget's
// item leaves the widget itself alone.
PinterestPanel::~PinterestPanel()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void PinterestPanel::SetDesiredColumnWidth(double width)
{
    _desiredColumnWidth = width;
    invalidate();
}

void PinterestPanel::SetPadding(const QMarginsF& padding)
{
    _padding = padding;
    invalidate();
}

void PinterestPanel::SetHorizontalAlignment(Corvane::HorizontalAlignment alignment)
{
    _alignment = alignment;
    invalidate();
}

int PinterestPanel::GetColumnIndex(const QList<double>& columnHeights)
{
    if (columnHeights.isEmpty())
        throw std::out_of_range("GetColumnIndex: no columns");
    int index = 0;
    // The strict comparison keeps the leftmost column on a tie.
    for (int i = 1; i < columnHeights.size(); ++i) {
        if (columnHeights[i] < columnHeights[index])
            index = i;
    }
    return index;
}

PinterestPanel::ColumnSet PinterestPanel::ColumnsFor(double innerWidth) const
{
    const int children = count();
    // Written as a negation so that NaN ends here too, along with zero and negative widths.
    if (!(innerWidth > 0))
        return { 0, 1, 1 };
    const bool desiredUsable = _desiredColumnWidth > 0 && std::isfinite(_desiredColumnWidth);
    if (!std::isfinite(innerWidth)) {
        // Nothing to fill: every child gets a column of the desired width.
        const int n = std::max(children, 1);
        return { desiredUsable ? _desiredColumnWidth : DefaultDesiredColumnWidth, double(n), n };
    }
    // A desired width larger than the space shrinks to it, so at least one column results. An
    // unusable desired width gives one column across the whole space. For 1000 inside and 300
    // desired, floor(3.33) makes 3 columns, which Stretch widens to 333.3 each; the other
    // alignments keep 300 and leave 100 over.
    double width = desiredUsable ? std::min(_desiredColumnWidth, innerWidth) : innerWidth;
    const double n = std::min(std::floor(innerWidth / width), MaxColumns);
    if (_alignment == Corvane::HorizontalAlignment::Stretch)
        width = innerWidth / n;
    // The shortest-column rule fills columns from the left, so a column beyond the number of
    // children never receives one and needs no height.
    const int used = static_cast<int>(std::min(n, double(std::max(children, 1))));
    return { width, n, used };
}

double PinterestPanel::DesiredHeightOf(QLayoutItem* item, double width, double availableHeight) const
{
    // An empty item, such as one for a hidden widget, takes no height but still gets a rectangle
    // in Place, which keeps the indexes of items and rectangles in step.
    if (item->isEmpty())
        return 0;
    const int pixels = ToPixel(width);
    double height = item->hasHeightForWidth() ? item->heightForWidth(pixels) : item->sizeHint().height();
    // Qt uses -1 for a height that is not known; it counts as zero, so a column can never become
    // shorter.
    height = std::max(height, 0.0);
    // A bounded height caps each child on its own, not the column. heightForWidth passes infinity,
    // so the cap does not affect the height it reports.
    if (std::isfinite(availableHeight))
        height = std::min(height, std::max(availableHeight, 0.0));
    return height;
}

PinterestPanel::Placement PinterestPanel::Place(const QSizeF& size) const
{
    const double innerWidth = size.width() - _padding.left() - _padding.right();
    const double innerHeight = size.height() - _padding.top() - _padding.bottom();
    Placement placement;
    placement.Columns = ColumnsFor(innerWidth);
    // Used is at least 1 even without children, so GetColumnIndex has a column to choose and
    // max_element has a value to read.
    QList<double> heights(placement.Columns.Used, 0.0);
    for (QLayoutItem* item : _items) {
        // With two columns and heights 100, 50, 80 and 30, the first two children go to columns 0
        // and 1, the third to column 1 at 50, the fourth to column 0 at 100. Both columns end at
        // 130, which becomes the placement's height.
        const int column = GetColumnIndex(heights);
        const double height = DesiredHeightOf(item, placement.Columns.Width, innerHeight);
        placement.Rects.append(QRectF(column * placement.Columns.Width, heights[column], placement.Columns.Width, height));
        heights[column] += height;
    }
    placement.Height = *std::max_element(heights.cbegin(), heights.cend());
    return placement;
}

QSizeF PinterestPanel::MeasureOverride(const QSizeF& availableSize)
{
    const Placement placement = Place(availableSize);
    _columnWidth = placement.Columns.Width;
    const double innerWidth = availableSize.width() - _padding.left() - _padding.right();
    // A bounded width is claimed in full, even when the columns do not fill it; an unbounded one
    // is replaced by the width of the columns in use.
    const double width = std::isfinite(innerWidth) ? std::max(innerWidth, 0.0)
                                                   : placement.Columns.Used * placement.Columns.Width;
    return { width + _padding.left() + _padding.right(), placement.Height + _padding.top() + _padding.bottom() };
}

QSizeF PinterestPanel::ArrangeOverride(const QSizeF& finalSize)
{
    // The column count comes from the same usable width as in measuring (the final width less
    // the padding), so every child lands in the column it was measured for and none is placed
    // in the padding.
    const Placement placement = Place(finalSize);
    _columnWidth = placement.Columns.Width;
    const double innerWidth = finalSize.width() - _padding.left() - _padding.right();
    // Counts all columns that fit, not just those in use. A single child in 1000 with columns of
    // 300 is therefore shifted by 50 when centred, as the first of three columns, and by 100 when
    // aligned right.
    const double leftOver = innerWidth - placement.Columns.Count * placement.Columns.Width;
    double shift = 0;
    if (std::isfinite(leftOver) && leftOver > 0) {
        if (_alignment == Corvane::HorizontalAlignment::Right)
            shift = leftOver;
        else if (_alignment == Corvane::HorizontalAlignment::Center)
            shift = leftOver * 0.5;
    }
    const QPointF origin = QPointF(geometry().topLeft()) + QPointF(_padding.left() + shift, _padding.top());
    for (int i = 0; i < _items.size(); ++i)
        _items[i]->setGeometry(ToPixels(placement.Rects[i].translated(origin)));
    return finalSize;
}

void PinterestPanel::addItem(QLayoutItem* item)
{
    _items.append(item);
    invalidate();
}

QLayoutItem* PinterestPanel::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

QLayoutItem* PinterestPanel::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

QSize PinterestPanel::sizeHint() const
{
    // The preferred width is one column plus padding, and the height follows from stacking the
    // children in it.
    const double column = _desiredColumnWidth > 0 && std::isfinite(_desiredColumnWidth) ? _desiredColumnWidth
                                                                                         : DefaultDesiredColumnWidth;
    const int width = ToPixel(column + _padding.left() + _padding.right());
    return { width, heightForWidth(width) };
}

QSize PinterestPanel::minimumSize() const
{
    // Asks for no more than the horizontal padding, so the panel does not keep its parent from
    // shrinking.
    return { std::max(ToPixel(_padding.left() + _padding.right()), 0), 0 };
}

int PinterestPanel::heightForWidth(int width) const
{
    const Placement placement = Place(QSizeF(width, Unbounded));
    // Rounded up so that a fraction of a pixel does not cut off the tallest column.
    return ToPixel(std::ceil(placement.Height + _padding.top() + _padding.bottom()));
}

void PinterestPanel::setGeometry(const QRect& rect)
{
    // Must come first: the base class stores the rectangle, and ArrangeOverride takes its origin
    // from geometry().
    QLayout::setGeometry(rect);
    ArrangeOverride(rect.size());
}

} // namespace Corvane
