#pragma once

#include "Data/ChatItemsModel.h"
#include "Selectors/ChatSelector.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <array>
#include <vector>

namespace Corvane {

class ChatItemTemplate;

// The live chat's message list: the entries of a ChatItemsModel, oldest at the top and newest
// at the bottom. The newest line stays in view until the viewer scrolls up; then the lines
// under the viewer hold still while new ones arrive, until the viewer scrolls back down.
//
// Only the rows on screen, and one beyond each edge, have a widget: the template that
// ChatSelector picks, taken from a pool of idle templates of that kind and given back when the
// row scrolls away or leaves the list, so a busy chat neither creates nor destroys widgets.
// Rows without a widget keep the height they last had (before they were ever shown, the height
// of the last row of their kind). Model changes and row height changes are gathered and laid
// out in one pass after the current event, however many rows a batch brings, and at most about
// 30 times a second.
//
// Fading (the overlay of the full-window player): of the rows around the viewport, the newest
// VisibleItems + 1 are drawn fully, the next 3 older at 0.6 opacity, the next one at 0.2 and any
// older not at all. Every other row, every row once fading is off, and every reused template
// are drawn at full opacity.
class ChatListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ChatListView(QWidget* parent = nullptr);
    ~ChatListView() override;

    // The entries shown; not owned. Null shows nothing and stops following the last model.
    ChatItemsModel* Model() const { return _model; }
    void SetModel(ChatItemsModel* model);

    bool Fading() const { return _fading; }
    void SetFading(bool on);

    // How many rows beyond the newest one stay fully drawn while fading; default 6.
    int VisibleItems() const { return _visibleItems; }
    void SetVisibleItems(int count);

    // Whether the newest line is kept in view (the viewer has not scrolled up).
    bool FollowsNewest() const { return _followsNewest; }

    int RowCount() const { return static_cast<int>(_rows.size()); }
    // The template showing `row`, or null while the row is off screen.
    ChatItemTemplate* RowWidget(int row) const;
    // The row's place in the list's content, which starts at 0 at the top of the oldest row.
    QRect RowRect(int row) const;

    static constexpr int HalfVisibleItemsCount = 3;
    static constexpr int QuaterVisibleItemsCount = 1;

signals:
    // A layout pass placed the rows (after model changes, scrolling, a resize or a row that
    // changed height).
    void LayoutUpdated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row {
        ChatItem Item;
        std::optional<ChatTemplateKind> Kind;
        quint64 Id = 0;
        int Height = -1; // -1: never measured
        int MeasuredWidth = -1; // of Height, while the row has a widget
        ChatItemTemplate* Widget = nullptr;
    };

    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnModelReset();
    void Detach();
    void ScheduleLayout();
    void DoLayout();
    Row MakeRow(int modelRow);
    void Realize(Row& row);
    void Release(Row& row);
    void PoolRetired();
    void HideIdle();
    ChatItemTemplate* Acquire(ChatTemplateKind kind);
    void OnRowHeightChanged();
    int HeightOf(Row& row, int width);
    int EstimatedHeight(ChatTemplateKind kind) const;
    void ApplyFading(int top, int bottom);
    void RememberAnchor();

    QPointer<ChatItemsModel> _model;
    QList<QMetaObject::Connection> _modelConnections;
    QList<Row> _rows;
    std::vector<int> _tops; // of each row, plus the content height at the end
    std::array<QList<ChatItemTemplate*>, 3> _pool;
    // Widgets of rows the model removed, still shown until the next layout.
    QList<ChatItemTemplate*> _retired;
    // Templates that said their height changed since they were last measured.
    QSet<ChatItemTemplate*> _changed;
    // Per kind, the height a row last measured: the guess for rows not measured yet.
    std::array<int, 3> _estimates{-1, -1, -1};
    quint64 _nextId = 1;
    bool _followsNewest = true;
    // While the viewer has scrolled up: the row at the top of the viewport and how far its top
    // lies above the viewport's.
    quint64 _anchorId = 0;
    int _anchorOffset = 0;
    QTimer _layoutTimer;
    QElapsedTimer _lastLayout;
    bool _inLayout = false;
    bool _fading = false;
    int _visibleItems = 6;
};

} // namespace Corvane
