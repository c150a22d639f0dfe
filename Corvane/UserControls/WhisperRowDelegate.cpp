/*
 * Paints only the background of a list row and takes the row's height from the widget set on its
 * index.
 */
#include "UserControls/WhisperRowDelegate.h"

#include <QAbstractItemView>
#include <QApplication>

namespace Corvane {

WhisperRowDelegate::WhisperRowDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), _view(view) {}

void WhisperRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With text and icon emptied, the style draws just the panel, so nothing shows behind the row
    // widget.
    background.text.clear();
    background.icon = QIcon();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
}

QSize WhisperRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = std::max(_view->viewport()->width(), 200);
    const QWidget* row = _view->indexWidget(index);
    const int height = row ? row->heightForWidth(width) : -1;
    // A row whose widget gives no height gets two text lines plus 8, which is 40 for a 16-pixel
    // font.
    return {width, height > 0 ? height : 2 * option.fontMetrics.height() + 8};
}

} // namespace Corvane
