/*
 * Stacks group widgets in a scroll area, each with a header label above a nested layout of
 * messages, and keeps the view steady as their heights change. The layouts are the only store:
 * groups and messages are looked up by position, and a header carries its start time as a
 * property. The scroll bar drives the rest. OnValueChanged records where the viewer stopped, and
 * OnRangeChanged restores that place or goes to the bottom once the content has a new height.
 * _adjusting separates the list's own moves from the viewer's.
 */
#include "UserControls/WhisperMsgList.h"

#include "UserControls/Chat/MessageTB.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Corvane {

namespace {

const char* const StartProperty = "groupStart";

} // namespace

WhisperMsgList::WhisperMsgList(QWidget* parent) : QScrollArea(parent), _content(new QWidget)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(_content);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    // Few messages sit at the bottom, next to the send box.
    layout->addStretch(1);
    _groups = new QVBoxLayout();
    _groups->setSpacing(8);
    layout->addLayout(_groups);
    // Called once the layout is in place, since QScrollArea does not show a widget whose layout is
    // added later. The scroll area owns _content from here on.
    setWidget(_content);
    verticalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &WhisperMsgList::OnRangeChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WhisperMsgList::OnValueChanged);
    viewport()->installEventFilter(this);
    _midnight.setSingleShot(true);
    connect(&_midnight, &QTimer::timeout, this, [this] {
        RefreshHeaders();
        ScheduleMidnight();
    });
    ScheduleMidnight();
    // Each ContentChanged starts the timer afresh, so a burst of messages gives one ViewChanged,
    // 30 ms after the last of them.
    _rendered.setSingleShot(true);
    _rendered.setInterval(30);
    connect(&_rendered, &QTimer::timeout, this, [this] { emit ViewChanged(false); });
}

void WhisperMsgList::Clear()
{
    // takeAt only detaches the layout item; the widget and the item must each be deleted.
    while (QLayoutItem* item = _groups->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _followsNewest = true;
    _anchor = nullptr;
}

QWidget* WhisperMsgList::GroupWidget(int group) const
{
    QLayoutItem* item = group >= 0 && group < _groups->count() ? _groups->itemAt(group) : nullptr;
    return item ? item->widget() : nullptr;
}

QVBoxLayout* WhisperMsgList::ItemsLayout(int group) const
{
    QWidget* widget = GroupWidget(group);
    // The layout's parent is the group's outer layout and not the widget, so this relies on
    // findChild searching deeper levels, and on the name given in InsertGroup.
    return widget ? widget->findChild<QVBoxLayout*>(QStringLiteral("Items")) : nullptr;
}

MessageTB* WhisperMsgList::MakeMessage(const std::shared_ptr<WhisperMsgVM>& item)
{
    auto* message = new MessageTB();
    message->SetRandomColor(false);
    message->SetMessage(item->Data);
    // A short conversation never scrolls, so it tells when its lines have their height.
    connect(message, &MessageTB::ContentChanged, &_rendered, qOverload<>(&QTimer::start));
    return message;
}

// The index must lie between 0 and GroupCount(), because the items are added afterwards by looking
// the group up at the same index.
void WhisperMsgList::InsertGroup(int index, const MsgGroup& group)
{
    auto* widget = new QWidget();
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* header = new QLabel(widget);
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignHCenter);
    header->setForegroundRole(QPalette::PlaceholderText);
    header->setProperty(StartProperty, group.StartTime);
    header->setText(group.DateString());
    layout->addWidget(header);
    auto* items = new QVBoxLayout();
    items->setObjectName(QStringLiteral("Items"));
    items->setSpacing(2);
    layout->addLayout(items);
    _groups->insertWidget(index, widget);
    InsertItems(index, 0, group.Items);
}

void WhisperMsgList::InsertItems(int group, int at, const QList<std::shared_ptr<WhisperMsgVM>>& items)
{
    QVBoxLayout* layout = ItemsLayout(group);
    if (!layout)
        return;
    // Counting up from `at` keeps the given order: three items put in at 0 take places 0 to 2, and
    // the former first message moves to 3. A group that does not exist is ignored.
    for (int i = 0; i < items.size(); ++i)
        layout->insertWidget(at + i, MakeMessage(items[i]));
}

int WhisperMsgList::GroupCount() const
{
    return _groups->count();
}

int WhisperMsgList::ItemCount(int group) const
{
    QVBoxLayout* layout = ItemsLayout(group);
    return layout ? layout->count() : 0;
}

QLabel* WhisperMsgList::HeaderAt(int group) const
{
    QWidget* widget = GroupWidget(group);
    // Relies on InsertGroup adding the header first, as item 0 of the group's layout.
    return widget ? qobject_cast<QLabel*>(widget->layout()->itemAt(0)->widget()) : nullptr;
}

MessageTB* WhisperMsgList::MessageAt(int group, int item) const
{
    QVBoxLayout* layout = ItemsLayout(group);
    QLayoutItem* entry = layout && item >= 0 && item < layout->count() ? layout->itemAt(item) : nullptr;
    return entry ? qobject_cast<MessageTB*>(entry->widget()) : nullptr;
}

void WhisperMsgList::SetGroupStart(int group, const QDateTime& start)
{
    if (QLabel* header = HeaderAt(group)) {
        // The stored time has to change with the text, or the next RefreshHeaders would write the
        // old start again.
        header->setProperty(StartProperty, start);
        header->setText(MsgGroup::ParseDateString(start, QDateTime::currentDateTime()));
    }
}

void WhisperMsgList::RefreshHeaders(const QDateTime& now)
{
    for (int group = 0; group < GroupCount(); ++group) {
        if (QLabel* header = HeaderAt(group))
            header->setText(MsgGroup::ParseDateString(header->property(StartProperty).toDateTime(), now));
    }
}

void WhisperMsgList::ScheduleMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0, 1));
    // Aims one second past midnight, so the date has surely changed: at 23:59:30 the wait is 31000
    // ms. The upper bound can end the wait early on a day longer than 24 hours; the handler then
    // just schedules the remainder.
    _midnight.start(static_cast<int>(std::clamp<qint64>(now.msecsTo(midnight), 1000, 24 * 3600 * 1000)));
}

int WhisperMsgList::VerticalOffset() const
{
    return verticalScrollBar()->value();
}

void WhisperMsgList::ScrollToNewest()
{
    _followsNewest = true;
    _anchor = nullptr;
    // Makes OnValueChanged ignore this move, which would otherwise be reported as the viewer's.
    _adjusting = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    _adjusting = false;
}

// Runs when the content or the view changes height. If the anchor was at y 500 with an offset of
// 20 and a page 300 high goes in above it, it is now at 800 and the view moves from 520 to 820,
// showing the same line. With neither an anchor nor the newest message to follow, the value stays.
void WhisperMsgList::OnRangeChanged()
{
    QScrollBar* bar = verticalScrollBar();
    _adjusting = true;
    if (_followsNewest || !_anchor)
        bar->setValue(_followsNewest ? bar->maximum() : bar->value());
    else
        bar->setValue(_anchor->mapTo(_content, QPoint(0, 0)).y() + _anchorOffset);
    _adjusting = false;
    emit ViewChanged(false);
}

void WhisperMsgList::OnValueChanged()
{
    if (_adjusting)
        return;
    QScrollBar* bar = verticalScrollBar();
    // Reaching the bottom turns following on again, and leaving it turns it off.
    _followsNewest = bar->value() >= bar->maximum();
    RememberAnchor();
    emit ViewChanged(true);
}

void WhisperMsgList::RememberAnchor()
{
    _anchor = nullptr;
    const int top = verticalScrollBar()->value();
    // The first header or message that reaches below the top of the view.
    for (int group = 0; group < GroupCount(); ++group) {
        QList<QWidget*> lines{HeaderAt(group)};
        for (int item = 0; item < ItemCount(group); ++item)
            lines.append(MessageAt(group, item));
        for (QWidget* line : lines) {
            const int y = line->mapTo(_content, QPoint(0, 0)).y();
            // With the view's top at 520, a line from 440 to 500 is passed over, and one from 500
            // to 560 becomes the anchor with offset 20. If the top falls in a gap, the next line
            // is taken and the offset is negative, which restores the position just as well.
            if (y + line->height() > top) {
                _anchor = line;
                _anchorOffset = top - y;
                return;
            }
        }
    }
}

bool WhisperMsgList::eventFilter(QObject* watched, QEvent* event)
{
    // A turn of the wheel where there is nothing to scroll still says the viewer wants more.
    if (watched == viewport() && event->type() == QEvent::Wheel && verticalScrollBar()->maximum() == 0)
        emit ViewChanged(true);
    // The event is only observed; the base class still handles it.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Corvane
