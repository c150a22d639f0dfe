#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace Corvane {

// The frame of a whisper thread row: hover and selection are drawn here; the row's content is
// the WhisperThreadRow that the list places over it, whose height the row takes.
class WhisperRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WhisperRowDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row widget of `index` changed its height.
    void RowHeightChanged(const QModelIndex& index) { emit sizeHintChanged(index); }

private:
    QAbstractItemView* _view;
};

} // namespace Corvane
