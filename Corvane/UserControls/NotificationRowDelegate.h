#pragma once

#include <QStyledItemDelegate>

namespace Corvane {

class RemoteImages;

// Draws a notification row: the unread marker, the picture, the markdown body and the time.
class NotificationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NotificationRowDelegate(RemoteImages* images, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RemoteImages* _images;
};

} // namespace Corvane
