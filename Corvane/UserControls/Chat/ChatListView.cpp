/*
 * Keeps a list of rows in step with the model and lays it out so that few rows need a widget.
 * Model signals, height changes and settings only update state and schedule a layout, while
 * scrolling and resizing lay out at once. A layout sums row heights into tops, picks the scroll
 * value from either the bottom or a remembered anchor row, gives widgets to the rows near the
 * viewport and pools the others, repeating until the tops stop moving. Identity and height live in
 * the row, so a widget can be rebound at will. Binding widgets and moving the scroll bar can call
 * back in here, which _inLayout guards against.
 */
#include "UserControls/Chat/ChatListView.h"

#include "UserControls/Chat/ChatTemplate.h"
#include "UserControls/Chat/NoticeTemplate.h"
#include "UserControls/Chat/UserNoticeTemplate.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace Corvane {

namespace {

// Passes of one layout that may realize rows whose height then differs from the estimate.
constexpr int MaxLayoutPasses = 6;
// Changes that come faster than this are laid out together: in a busy chat, lines that arrive
// and scroll away between two layouts are never shown, so they are never rendered.
constexpr int MinLayoutIntervalMs = 33;

// The result indexes both _pool and _estimates, which have three slots, so every kind must have a
// value from 0 to 2, and another kind needs larger arrays.
int PoolIndex(ChatTemplateKind kind)
{
    return static_cast<int>(kind);
}

// Full opacity is reached by removing the effect, which the widget owns and Qt deletes, because a
// widget with a graphics effect is first drawn into an offscreen pixmap.
void SetOpacity(QWidget* widget, qreal opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    if (effect->opacity() != opacity)
        effect->setOpacity(opacity);
}

// The opacity of the row at `position` (0 = oldest) of `count` rows around the viewport.
qreal FadedOpacity(int position, int count, int visibleItems)
{
    // With 12 rows and 6 visible items, full is 5, half is 2 and quarter is 1: rows 5 to 11 are
    // opaque, 2 to 4 get 0.6, row 1 gets 0.2 and row 0 vanishes. With 7 rows or fewer, full is at
    // most 0 and nothing fades.
    const int full = count - visibleItems - 1;
    if (position >= full)
        return 1.0;
    const int half = full - ChatListView::HalfVisibleItemsCount;
    if (position >= half)
        return 0.6;
    const int quarter = half - ChatListView::QuaterVisibleItemsCount;
    if (position >= quarter)
        return 0.2;
    return 0.0;
}

} // namespace

ChatListView::ChatListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
    _layoutTimer.setSingleShot(true);
    connect(&_layoutTimer, &QTimer::timeout, this, &ChatListView::DoLayout);
}

ChatListView::~ChatListView() = default;

void ChatListView::SetModel(ChatItemsModel* model)
{
    // Must come before the pointer changes, so that no row or connection of the old model outlives
    // the switch. It also runs when the same model is set again, which then reloads all rows.
    Detach();
    _model = model;
    if (!_model) {
        ScheduleLayout();
        return;
    }
    _modelConnections = {
        connect(_model, &QAbstractItemModel::rowsInserted, this, &ChatListView::OnRowsInserted),
        connect(_model, &QAbstractItemModel::rowsRemoved, this, &ChatListView::OnRowsRemoved),
        connect(_model, &QAbstractItemModel::modelReset, this, &ChatListView::OnModelReset),
        connect(_model, &QObject::destroyed, this, &ChatListView::Detach),
    };
    OnModelReset();
}

void ChatListView::Detach()
{
    for (const auto& connection : std::as_const(_modelConnections))
        disconnect(connection);
    _modelConnections.clear();
    for (Row& row : _rows)
        Release(row);
    _rows.clear();
    _model = nullptr;
    _followsNewest = true;
    ScheduleLayout();
}

void ChatListView::SetFading(bool on)
{
    if (_fading == on)
        return;
    _fading = on;
    ScheduleLayout();
}

void ChatListView::SetVisibleItems(int count)
{
    _visibleItems = std::max(count, 0);
    ScheduleLayout();
}

ChatItemTemplate* ChatListView::RowWidget(int row) const
{
    return row >= 0 && row < RowCount() ? _rows.at(row).Widget : nullptr;
}

QRect ChatListView::RowRect(int row) const
{
    // _tops describes the last layout and ends with the content height, so a row has a place only
    // if another entry follows its own. Rows added since then may get an empty rectangle.
    if (row < 0 || row + 1 >= static_cast<int>(_tops.size()))
        return {};
    return QRect(0, _tops[row], viewport()->width(), _tops[row + 1] - _tops[row]);
}

ChatListView::Row ChatListView::MakeRow(int modelRow)
{
    Row row;
    row.Item = _model->At(modelRow);
    // A row may end up without a kind; it then stays in the list with height 0 and never gets a
    // widget. Ids are not reused and start at 1, so an anchor id survives shifting indexes and 0
    // matches no row.
    row.Kind = ChatSelector::SelectTemplateCore(row.Item);
    row.Id = _nextId++;
    return row;
}

void ChatListView::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    QList<Row> added;
    added.reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        added.append(MakeRow(i));
    // Opens the whole gap at once, so the rows behind it shift a single time however large the
    // batch is.
    _rows.insert(first, added.size(), Row());
    std::move(added.begin(), added.end(), _rows.begin() + first);
    ScheduleLayout();
}

void ChatListView::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The widgets of removed rows stay on screen, showing what they showed, until the next
    // layout places the rows that follow: in a flood every row on screen may go at once, and
    // releasing their widgets now would leave the list drawn empty until then.
    for (int i = first; i <= last; ++i) {
        if (ChatItemTemplate* widget = std::exchange(_rows[i].Widget, nullptr))
            _retired.append(widget);
    }
    _rows.remove(first, last - first + 1);
    ScheduleLayout();
}

void ChatListView::OnModelReset()
{
    for (Row& row : _rows)
        Release(row);
    _rows.clear();
    if (_model) {
        _rows.reserve(_model->Count());
        for (int i = 0; i < _model->Count(); ++i)
            _rows.append(MakeRow(i));
    }
    _followsNewest = true;
    ScheduleLayout();
}

ChatItemTemplate* ChatListView::Acquire(ChatTemplateKind kind)
{
    auto& idle = _pool[PoolIndex(kind)];
    if (!idle.isEmpty())
        return idle.takeLast();
    ChatItemTemplate* widget = nullptr;
    switch (kind) {
    case ChatTemplateKind::ChatTemplate:
        widget = new ChatTemplate(viewport());
        break;
    case ChatTemplateKind::UserNoticeTemplate:
        widget = new UserNoticeTemplate(viewport());
        break;
    case ChatTemplateKind::NoticeTemplate:
        widget = new NoticeTemplate(viewport());
        break;
    }
    // Connected once, at creation; a widget taken from the pool returned earlier and keeps its
    // connection.
    connect(widget, &ChatItemTemplate::RowHeightChanged, this, &ChatListView::OnRowHeightChanged);
    return widget;
}

void ChatListView::Realize(Row& row)
{
    if (row.Widget || !row.Kind)
        return;
    row.Widget = Acquire(*row.Kind);
    // Forces HeightOf to measure the new widget, even if the row still has a height from an
    // earlier time on screen.
    row.MeasuredWidth = -1;
    row.Widget->Bind(row.Item);
}

void ChatListView::Release(Row& row)
{
    // Height is left alone, since HeightOf falls back on it while the row has no widget and the
    // content keeps its length.
    if (!row.Widget)
        return;
    ChatItemTemplate* widget = row.Widget;
    row.Widget = nullptr;
    _changed.remove(widget);
    widget->Unbind();
    widget->hide();
    SetOpacity(widget, 1.0);
    _pool[PoolIndex(widget->Kind())].append(widget);
}

// The retired widgets go back to their pools still shown: the layout that follows binds them
// to rows again or hides them, in the same event, so nothing is drawn in between.
void ChatListView::PoolRetired()
{
    for (ChatItemTemplate* widget : std::as_const(_retired)) {
        _changed.remove(widget);
        widget->Unbind();
        SetOpacity(widget, 1.0);
        _pool[PoolIndex(widget->Kind())].append(widget);
    }
    _retired.clear();
}

void ChatListView::HideIdle()
{
    for (const auto& idle : _pool) {
        for (ChatItemTemplate* widget : idle) {
            if (!widget->isHidden())
                widget->hide();
        }
    }
}

void ChatListView::OnRowHeightChanged()
{
    if (auto* widget = qobject_cast<ChatItemTemplate*>(sender()))
        _changed.insert(widget);
    // During a layout the mark in _changed is enough, because the next pass asks for the heights
    // again.
    if (!_inLayout)
        ScheduleLayout();
}

int ChatListView::EstimatedHeight(ChatTemplateKind kind) const
{
    const int measured = _estimates[PoolIndex(kind)];
    // Before any row of the kind was measured: one line with a picture, emotes being the
    // tallest thing on a line.
    return measured >= 0 ? measured : std::max(24, fontMetrics().lineSpacing());
}

int ChatListView::HeightOf(Row& row, int width)
{
    if (!row.Kind)
        return 0;
    // A widget that is still rendering is not asked for its height; the row keeps its last height,
    // or the estimate, until the widget reports a change.
    if (row.Widget && row.Widget->IsMeasured()) {
        // Measuring lays the row's text out again, so it is done only when something changed.
        if (row.MeasuredWidth != width || _changed.remove(row.Widget)) {
            row.Height = row.Widget->heightForWidth(width);
            row.MeasuredWidth = width;
            _estimates[PoolIndex(*row.Kind)] = row.Height;
        }
        return row.Height;
    }
    return row.Height >= 0 ? row.Height : EstimatedHeight(*row.Kind);
}

void ChatListView::ScheduleLayout()
{
    if (_layoutTimer.isActive())
        return;
    // If the last layout began 10 ms ago the timer waits 23 ms; after 33 ms or more, or before any
    // layout, it waits 0 ms and fires from the event loop. A running timer is never restarted, so
    // steady changes cannot postpone the layout.
    const qint64 since = _lastLayout.isValid() ? _lastLayout.elapsed() : MinLayoutIntervalMs;
    _layoutTimer.start(static_cast<int>(std::max<qint64>(0, MinLayoutIntervalMs - since)));
}

void ChatListView::DoLayout()
{
    if (_inLayout)
        return;
    _inLayout = true;
    _layoutTimer.stop();
    _lastLayout.start();
    // Goes first so that Realize can hand these widgets to the rows that take their place.
    PoolRetired();
    const int width = viewport()->width();
    const int viewHeight = viewport()->height();
    const int count = RowCount();
    int value = 0;
    bool settled = false;
    for (int pass = 0; pass < MaxLayoutPasses && !settled; ++pass) {
        // Heights of 20, 30 and 25 give tops 0, 20, 50 and 75. The extra entry makes the bottom of
        // row i readable as tops[i + 1], and back() works for an empty list.
        std::vector<int> tops(count + 1, 0);
        for (int i = 0; i < count; ++i)
            tops[i + 1] = tops[i] + HeightOf(_rows[i], width);
        // Equal tops mean that the scroll value and the widgets chosen by the previous pass still
        // hold. The first pass cannot settle, as it has yet to choose any.
        settled = pass > 0 && tops == _tops;
        _tops = std::move(tops);
        if (settled)
            break;

        const int maxValue = std::max(0, _tops.back() - viewHeight);
        value = maxValue;
        if (!_followsNewest) {
            const auto anchor = std::find_if(_rows.cbegin(), _rows.cend(),
                                             [this](const Row& row) { return row.Id == _anchorId; });
            // The anchor is found by id because rows above it may have come or gone. If it was
            // removed itself, the view goes to the top.
            value = anchor == _rows.cend() ? 0 : _tops[anchor - _rows.cbegin()] + _anchorOffset;
        }
        value = std::clamp(value, 0, maxValue);

        // The rows that reach into the viewport, and one more at each end.
        int first = static_cast<int>(std::upper_bound(_tops.begin() + 1, _tops.end(), value) - _tops.begin()) - 1;
        // With tops 0, 20, 50 and 75, value 20 and height 30, the first bottom beyond 20 and the
        // last top before 50 both belong to row 1; widened, the range is 0 to 2. An empty list
        // ends with last at -1, so nothing is realized.
        int last = static_cast<int>(std::lower_bound(_tops.begin(), _tops.end() - 1, value + viewHeight)
                                    - _tops.begin()) - 1;
        first = std::max(first - 1, 0);
        last = std::min(last + 1, count - 1);
        // Releasing comes before realizing, so widgets that scrolled out are free for the rows
        // that scroll in.
        for (int i = 0; i < count; ++i) {
            if (i < first || i > last)
                Release(_rows[i]);
        }
        for (int i = first; i <= last; ++i)
            Realize(_rows[i]);
    }

    for (int i = 0; i < count; ++i) {
        ChatItemTemplate* widget = _rows[i].Widget;
        if (!widget)
            continue;
        widget->setGeometry(0, _tops[i] - value, width, _tops[i + 1] - _tops[i]);
        if (widget->isHidden())
            widget->show();
    }
    // Runs after placement, when the widgets still in a pool are known to be unused.
    HideIdle();
    ApplyFading(value, value + viewHeight);

    QScrollBar* bar = verticalScrollBar();
    // These calls can trigger scrollContentsBy, which returns at once because _inLayout is still
    // set; otherwise they would pass for scrolling by the viewer and change _followsNewest.
    bar->setRange(0, std::max(0, _tops.back() - viewHeight));
    bar->setPageStep(viewHeight);
    bar->setValue(value);
    // Reads the bar, so it has to follow setValue; the clamp may have moved the view off the old
    // anchor.
    if (!_followsNewest)
        RememberAnchor();
    _inLayout = false;
    // Rows realized in the last pass were not measured yet.
    if (!settled)
        ScheduleLayout();
    emit LayoutUpdated();
}

void ChatListView::ApplyFading(int top, int bottom)
{
    int first = -1;
    int last = -1;
    if (_fading) {
        // The rows whose top edge lies in the viewport, with the row before and the row after.
        for (int i = 0; i < RowCount(); ++i) {
            if (_tops[i] >= top && _tops[i] <= bottom) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first > 0)
            --first;
        if (last >= 0 && last + 1 < RowCount())
            ++last;
    }
    // No row in the range gives count 0, which puts every widget back to full opacity. That is
    // also how switching fading off takes effect.
    const int count = first < 0 ? 0 : last - first + 1;
    for (int i = 0; i < RowCount(); ++i) {
        if (ChatItemTemplate* widget = _rows[i].Widget) {
            const bool faded = count > 0 && i >= first && i <= last;
            SetOpacity(widget, faded ? FadedOpacity(i - first, count, _visibleItems) : 1.0);
        }
    }
}

void ChatListView::RememberAnchor()
{
    const int value = verticalScrollBar()->value();
    _anchorId = 0;
    _anchorOffset = 0;
    for (int i = 0; i < RowCount(); ++i) {
        // Picks the first row whose bottom lies below the viewport's top, or else the last row.
        // With tops 0, 20, 50 and 75 and value 35, that is row 1 with offset 15.
        if (_tops[i + 1] > value || i + 1 == RowCount()) {
            _anchorId = _rows[i].Id;
            _anchorOffset = value - _tops[i];
            return;
        }
    }
}

void ChatListView::scrollContentsBy(int, int)
{
    if (_inLayout)
        return;
    QScrollBar* bar = verticalScrollBar();
    _followsNewest = bar->value() >= bar->maximum();
    // The anchor must be taken before the layout, which computes its scroll value from it and
    // would otherwise jump back to the old place.
    RememberAnchor();
    DoLayout();
}

void ChatListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    DoLayout();
}

void ChatListView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    ScheduleLayout();
}

} // namespace Corvane
