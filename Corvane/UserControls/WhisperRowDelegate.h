#pragma once

#include <QStyledItemDelegate>

namespace Corvane {

// Draws a whisper thread row: the other participant's name, the unread marker and count, and
// the newest message's text, bold while the thread has unread messages.
class WhisperRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `viewerLogin` is read at every paint: the row names the participant who is not the viewer.
    WhisperRowDelegate(const QString* viewerLogin, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QString* _viewerLogin;
};

} // namespace Corvane
