#include "AdaptiveGridView.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace Platform {

AdaptiveGridView::Columns AdaptiveGridView::ComputeColumns(int availableWidth, double desiredWidth)
{
    const int width = std::max(availableWidth, 1);
    int count = 1;
    if (desiredWidth > 0 && std::isfinite(desiredWidth))
        count = static_cast<int>(std::clamp(std::floor(width / desiredWidth), 1.0, double(width)));
    return { count, width / count };
}

QSize AdaptiveGridView::ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const auto* view = qobject_cast<const QListView*>(option.widget); view && view->gridSize().isValid())
        return view->gridSize();
    return QStyledItemDelegate::sizeHint(option, index);
}

AdaptiveGridView::AdaptiveGridView(QWidget* parent)
    : QListView(parent), _heightForWidth([](int width) { return width * 9 / 16; })
{
    // A wrapping list of uniform cells lays out thousands of items in batches, which a free icon
    // layout does not.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(0);
    setItemDelegate(new ItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    connect(this, &QListView::clicked, this, &AdaptiveGridView::ItemClick);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &AdaptiveGridView::FetchMoreNearEnd);
    UpdateItemSize();
}

void AdaptiveGridView::SetDesiredWidth(double width)
{
    _desiredWidth = width;
    UpdateItemSize();
}

void AdaptiveGridView::SetItemHeightForWidth(std::function<int(int)> heightForWidth)
{
    _heightForWidth = std::move(heightForWidth);
    UpdateItemSize();
}

int AdaptiveGridView::ItemHeightForWidth(int width) const
{
    return std::max(_heightForWidth ? _heightForWidth(width) : width * 9 / 16, 1);
}

int AdaptiveGridView::VerticalOffset() const
{
    return verticalScrollBar()->value();
}

void AdaptiveGridView::ScrollToVerticalOffset(int offset)
{
    // The layout is normally delayed to the next event-loop turn; without it the scroll range
    // is still that of an empty view and the offset would be clamped to zero.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(offset);
}

void AdaptiveGridView::setModel(QAbstractItemModel* model)
{
    QItemSelectionModel* previous = selectionModel();
    QListView::setModel(model);
    if (previous && previous != selectionModel() && previous->parent() == this)
        previous->deleteLater();
}

void AdaptiveGridView::resizeEvent(QResizeEvent* event)
{
    UpdateItemSize();
    QListView::resizeEvent(event);
}

void AdaptiveGridView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        emit ItemClick(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

int AdaptiveGridView::LayoutWidth() const
{
    // Taken as the list view's own layout takes it: as if the vertical scroll bar were always
    // there, so the bar appearing or going away never changes the columns (which could
    // otherwise flip back and forth). The list view wraps a row whose items reach its right
    // edge exactly, so one pixel stays free.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
        && !style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar())) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
            width -= 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    }
    return width - 1;
}

void AdaptiveGridView::UpdateItemSize()
{
    _columns = ComputeColumns(LayoutWidth(), _desiredWidth);
    const QSize size(_columns.ItemWidth, ItemHeightForWidth(_columns.ItemWidth));
    if (gridSize() != size)
        setGridSize(size);
}

void AdaptiveGridView::FetchMoreNearEnd()
{
    QScrollBar* bar = verticalScrollBar();
    // At the very end the list view asks the model itself.
    if (!model() || bar->value() >= bar->maximum() || bar->value() < bar->maximum() - bar->pageStep())
        return;
    if (model()->canFetchMore(rootIndex()))
        model()->fetchMore(rootIndex());
}

} // namespace Platform
