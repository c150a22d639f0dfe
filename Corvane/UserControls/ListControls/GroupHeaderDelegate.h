#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace Corvane {

// Shows the header rows of a GroupedItemList as section titles (plain text) and leaves every
// other row to the list's own delegate, which it wraps:
//
//     list->GV()->setItemDelegate(new GroupHeaderDelegate(list->GV()->itemDelegate(), list));
class GroupHeaderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GroupHeaderDelegate(QAbstractItemDelegate* items, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QPointer<QAbstractItemDelegate> _items;
};

} // namespace Corvane
