#pragma once

#include "ViewModels/MsgGroup.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class QLabel;
class QVBoxLayout;

namespace Corvane {

class MessageTB;

// The messages of a whisper conversation under their time headers, oldest at the top. While
// the viewer is at the bottom the newest message stays in view; once they scroll up, what is
// on screen holds still while older pages are put in above it, messages arrive below it or
// pictures change the height of lines. Headers are written again at local midnight, when
// "Today" becomes "Yesterday".
class WhisperMsgList : public QScrollArea {
    Q_OBJECT
public:
    explicit WhisperMsgList(QWidget* parent = nullptr);

    void Clear();
    // Shows `group` (its header and its items) as group `index`.
    void InsertGroup(int index, const MsgGroup& group);
    // Shows `items` in group `group` from place `at` on.
    void InsertItems(int group, int at, const QList<std::shared_ptr<WhisperMsgVM>>& items);

    int GroupCount() const;
    int ItemCount(int group) const;
    QLabel* HeaderAt(int group) const;
    MessageTB* MessageAt(int group, int item) const;

    // Group `group` now starts at `start` (older messages joined it): its header says so.
    void SetGroupStart(int group, const QDateTime& start);
    // Writes every header again as seen at `now`.
    void RefreshHeaders(const QDateTime& now = QDateTime::currentDateTime());

    // Where the view is: 0 at the top of the oldest message.
    int VerticalOffset() const;
    bool FollowsNewest() const { return _followsNewest; }
    // Shows the newest message and keeps it in view.
    void ScrollToNewest();

signals:
    // The viewer scrolled (the wheel, the keys or the scroll bar), or the view moved or lines
    // finished rendering after the content changed.
    void ViewChanged(bool byViewer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* GroupWidget(int group) const;
    QVBoxLayout* ItemsLayout(int group) const;
    MessageTB* MakeMessage(const std::shared_ptr<WhisperMsgVM>& item);
    void OnRangeChanged();
    void OnValueChanged();
    void RememberAnchor();
    void ScheduleMidnight();

    QWidget* _content;
    QVBoxLayout* _groups;
    bool _followsNewest = true;
    bool _adjusting = false;
    // While the viewer has scrolled up: the widget at the top of the view and how far the view
    // lies below its top.
    QPointer<QWidget> _anchor;
    int _anchorOffset = 0;
    QTimer _midnight;
    // Lines that finish rendering are reported together.
    QTimer _rendered;
};

} // namespace Corvane
