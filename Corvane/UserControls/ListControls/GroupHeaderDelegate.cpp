/*
 * Paints and measures the header rows of a grouped list itself and forwards other rows to a
 * wrapped delegate. GroupedItemList::IsHeader makes that choice for painting, size and help events
 * alike, so a row is treated the same way in all three.
 */
#include "UserControls/ListControls/GroupHeaderDelegate.h"

#include "Data/GroupedItemList.h"

#include <QPainter>

namespace Corvane {

namespace {

constexpr int HeaderPadding = 8;

QFont HeaderFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    // A font sized in pixels reports a point size of -1, which cannot be scaled, so 12 is used; 10
    // points become 12.5.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 1.25 : 12.0);
    return font;
}

} // namespace

// The wrapped delegate is not owned. The QPointer turns null when it is destroyed, which the
// methods below test for.
GroupHeaderDelegate::GroupHeaderDelegate(QAbstractItemDelegate* items, QObject* parent)
    : QStyledItemDelegate(parent), _items(items)
{
}

void GroupHeaderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!GroupedItemList::IsHeader(index)) {
        if (_items)
            _items->paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setFont(HeaderFont(option.font));
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect text = option.rect.adjusted(HeaderPadding, 0, -HeaderPadding, 0);
    // drawText takes the title as it stands: a title is never read as markup.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize GroupHeaderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!GroupedItemList::IsHeader(index))
        return _items ? _items->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    // The height must be measured with the same enlarged font that paint uses, or titles would be
    // clipped.
    return { 1, QFontMetrics(HeaderFont(option.font)).height() + 2 * HeaderPadding };
}

bool GroupHeaderDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (!GroupedItemList::IsHeader(index) && _items)
        return _items->helpEvent(event, view, option, index);
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Corvane
