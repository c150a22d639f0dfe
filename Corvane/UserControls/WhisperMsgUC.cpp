/*
 * Shows one whisper conversation and sends, receives and marks its messages as read. LoadData
 * fetches the newest page and sets the thread, the addressee and the cursor; LoadMore follows that
 * cursor back as the view nears the top. `_g` holds the message groups and `LV` shows them under
 * the same indexes, so a change to one goes with the same change to the other, which Merge does
 * for older messages and Place for new ones. Coroutines that touch this object after a wait hold a
 * QPointer to it and stop if it was destroyed meanwhile.
 */
#include "UserControls/WhisperMsgUC.h"

#include "UserControls/Chat/EmotesUC.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "GqlWhishpers.h"
#include "Helpers/WhisperHelpers.h"
#include "MainPage.h"
#include "UserControls/StatusWidgets.h"
#include "UserControls/WhisperMsgList.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Corvane {

using namespace CorvaneApi::GplData::Models;
using Json = nlohmann::ordered_json;

namespace {

QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// Empty while MainPage has no user; LoadData then takes the first participant with a non-empty id
// as the other side.
QString viewerId()
{
    return MainPage::User ? MainPage::User->Id : QString();
}

QToolButton* GlyphButton(QWidget* parent, const QString& icon, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(icon));
    // Shown only where the icon theme has no such icon.
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

WhisperMsgUC::WhisperMsgUC(QWidget* parent) : QWidget(parent), _state(QStringLiteral("Normal"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopHeader = new QWidget(this);
    auto* header = new QHBoxLayout(TopHeader);
    ThreadNameTB = new QLabel(TopHeader);
    // The name comes from the service: as plain text, anything in it that looks like markup is
    // shown literally instead of being rendered.
    ThreadNameTB->setTextFormat(Qt::PlainText);
    QFont nameFont = ThreadNameTB->font();
    nameFont.setWeight(QFont::DemiBold);
    ThreadNameTB->setFont(nameFont);
    NewMsgTB = new QLabel(tr("New message"), TopHeader);
    NewMsgTB->setForegroundRole(QPalette::Highlight);
    NewMsgTB->hide();
    header->addWidget(ThreadNameTB, 1);
    header->addWidget(NewMsgTB);
    layout->addWidget(TopHeader);

    PR = StatusWidgets::NewBusyBar(this);
    layout->addWidget(PR);

    LV = new WhisperMsgList(this);
    // The stretch gives the list all the height the header, the status line and the send row leave
    // over.
    layout->addWidget(LV, 1);

    StatusTB = StatusWidgets::NewStatusLine(this);
    StatusTB->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(StatusTB);

    auto* sendRow = new QHBoxLayout();
    sendRow->setContentsMargins(4, 4, 4, 4);
    SendTB = new QLineEdit(this);
    SendTB->setPlaceholderText(tr("Send a whisper"));
    EmoteBtn = GlyphButton(this, QStringLiteral("face-smile"), tr("Emotes"));
    // As a popup the flyout is a window of its own that closes on a click outside it, yet as a
    // child it is still deleted with this control.
    _emotesFlyout = new QFrame(this, Qt::Popup);
    _emotesFlyout->setFrameShape(QFrame::StyledPanel);
    auto* flyoutLayout = new QVBoxLayout(_emotesFlyout);
    flyoutLayout->setContentsMargins(0, 0, 0, 0);
    EmoUC = new EmotesUC(_emotesFlyout);
    flyoutLayout->addWidget(EmoUC);
    SendBtn = GlyphButton(this, QStringLiteral("mail-send"), tr("Send"));
    sendRow->addWidget(SendTB, 1);
    sendRow->addWidget(EmoteBtn);
    sendRow->addWidget(SendBtn);
    layout->addLayout(sendRow);

    // The lambda drops the returned task. A QCoro task starts at once and runs on without its
    // handle, but nobody is left to receive an exception, so the coroutine has to catch its own.
    connect(SendTB, &QLineEdit::returnPressed, this, [this] { SendTB_QuerySubmitted(); });
    connect(SendBtn, &QToolButton::clicked, this, [this] { SendTB_QuerySubmitted(); });
    connect(EmoteBtn, &QToolButton::clicked, this, &WhisperMsgUC::ShowEmotes);
    connect(EmoUC, &EmotesUC::EmoteChosen, this, &WhisperMsgUC::EmoUC_EmoteChosen);
    connect(LV, &WhisperMsgList::ViewChanged, this, &WhisperMsgUC::OnViewChanged);
    // Reports focus moves of the whole application; OnFocusChanged filters out those that neither
    // enter nor leave this control.
    connect(qApp, &QApplication::focusChanged, this, &WhisperMsgUC::OnFocusChanged);
    connect(&Global::Events(), &Global::WhisperReceived, this, &WhisperMsgUC::Global_WhisperReceived);
}

// The focus moves while the children go; this control must hear nothing of it by then.
WhisperMsgUC::~WhisperMsgUC()
{
    disconnect(qApp, nullptr, this, nullptr);
}

// Opens the conversation `threadId`. A null answer or a failed request keeps the messages shown
// before, and the busy bar goes in either case. MarkAsRead reports failure by its result, ignored
// here, so a conversation that could not be marked still opens.
QCoro::Task<> WhisperMsgUC::LoadData(QString threadId)
{
    QPointer<WhisperMsgUC> self(this);
    PR->show();
    // Set before the request, because LoadMore, MarkAsRead and the notification filter all work on
    // this id.
    _threadId = threadId;
    try {
        auto thread = co_await CorvaneApi::Gql::Whishpers::GetMessages(threadId, clientId(), std::nullopt);
        if (!self)
            co_return;
        if (thread) {
            _threadData = thread;
            const QString me = viewerId();
            const auto other = std::find_if(thread->Participants.cbegin(), thread->Participants.cend(),
                                            [&](const Participant& p) { return p.Id != me; });
            if (other != thread->Participants.cend()) {
                ThreadNameTB->setText(other->DisplayName);
                _reciper = other->Id;
            }
            const bool hasEdges = thread->Messages && !thread->Messages->Edges.isEmpty();
            // The last edge's cursor is where LoadMore goes on. Without edges there is no cursor,
            // and LoadMore then returns at once.
            _cursor = hasEdges ? std::optional<QString>(thread->Messages->Edges.last().Cursor) : std::nullopt;
            _g = GroupsOf(*thread);
            LV->Clear();
            for (int group = 0; group < _g.size(); ++group)
                LV->InsertGroup(group, _g[group]);
            // Opening a conversation reads it.
            co_await MarkAsRead();
            if (!self)
                co_return;
            // The picker loads beside the conversation and never holds it up.
            LoadEmotes(EmoUC);
            // A first page too short to push the view away from the top is followed by one more
            // here; further pages come through OnViewChanged.
            if (LV->VerticalOffset() < LoadMoreDistance)
                co_await LoadMore();
            if (!self)
                co_return;
        }
    } catch (const std::exception&) {
        // The list stays as it was.
    }
    if (self)
        PR->hide();
}

// An id that is not among the participants still yields a sender, with that id and a placeholder
// name, so a message is never dropped for want of its author.
std::optional<Participant> WhisperMsgUC::SenderOf(const QList<Participant>& participants, const QString& id) const
{
    const auto found = std::find_if(participants.cbegin(), participants.cend(),
                                    [&](const Participant& p) { return p.Id == id; });
    if (found != participants.cend())
        return *found;
    Participant unknown;
    unknown.Id = id;
    unknown.DisplayName = WhisperHelpers::PlaceholderName();
    return unknown;
}

// Turns a page into groups without touching `_g` or the list. Edges without a node and messages
// already on screen are left out, so the result can be empty even for a page with edges.
QList<MsgGroup> WhisperMsgUC::GroupsOf(const WhisperThread& page) const
{
    QList<std::shared_ptr<ThreadMessage>> messages;
    if (page.Messages) {
        for (const MessageEdge& edge : page.Messages->Edges) {
            if (edge.Node && !Shows(edge.Node->Id))
                messages.append(edge.Node);
        }
    }
    // Groups are filled in this order, so their items run from oldest to newest and the first
    // message seen gives the group its StartTime. The stable sort keeps messages with equal times
    // in the order they came.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a->SentAt < b->SentAt; });
    QList<MsgGroup> groups;
    for (const auto& message : messages) {
        const auto item = std::make_shared<WhisperMsgVM>(
            WhisperHelpers::ParseMsg(message, SenderOf(page.Participants, message->From ? message->From->Id : QString())));
        const QDateTime key = MsgGroup::ParseDateToGroup(message->SentAt);
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const MsgGroup& g) { return g.Date == key; });
        if (group != groups.end()) {
            group->Items.append(item);
            continue;
        }
        MsgGroup added;
        added.Date = key;
        added.StartTime = message->SentAt;
        added.Items.append(item);
        groups.append(added);
    }
    return groups;
}

bool WhisperMsgUC::Shows(const QString& messageId) const
{
    return std::any_of(_g.cbegin(), _g.cend(), [&](const MsgGroup& group) { return group.Contains(messageId); });
}

// Fetches the page before the oldest one loaded and merges it in. `_busy` lets one request run at
// a time; a failed one keeps the cursor, so the same page can be asked for again.
QCoro::Task<> WhisperMsgUC::LoadMore()
{
    QPointer<WhisperMsgUC> self(this);
    if (_busy || !_cursor)
        co_return;
    _busy = true;
    std::shared_ptr<WhisperThread> page;
    try {
        page = co_await CorvaneApi::Gql::Whishpers::GetMessages(_threadId, clientId(), _cursor);
    } catch (const std::exception&) {
        if (self) {
            _busy = false;
            _pageFailed = true;
        }
        co_return;
    }
    if (!self)
        co_return;
    _busy = false;
    _pageFailed = false;
    const int count = page && page->Messages ? static_cast<int>(page->Messages->Edges.size()) : 0;
    // A page of 20 edges moves the cursor to the 20th. A page of one edge ends the paging, though
    // its message is still merged below; an empty page ends it with nothing to add. The cursor
    // moves before the merge, so a view change that follows asks for the next page and not this
    // one again.
    if (count > 1)
        _cursor = page->Messages->Edges.last().Cursor;
    else
        _cursor.reset(); // the history is complete
    if (count == 0)
        co_return;
    QList<MsgGroup> groups = GroupsOf(*page);
    // Newest group first: with groups D3 and D4 shown and a page bringing D2 and D3, D3 joins its
    // group at index 0, then D2 goes in above it at index 0.
    std::sort(groups.begin(), groups.end(), [](const MsgGroup& a, const MsgGroup& b) { return a.Date > b.Date; });
    for (MsgGroup& group : groups)
        Merge(std::move(group));
}

// Expects a non-empty group of messages older than those shown: in a group with the same Date they
// are put before the present items, without comparing times.
void WhisperMsgUC::Merge(MsgGroup group)
{
    const auto same = std::find_if(_g.begin(), _g.end(), [&](const MsgGroup& g) { return g.Date == group.Date; });
    if (same != _g.end()) {
        const int index = static_cast<int>(same - _g.begin());
        same->Items = group.Items + same->Items;
        // The joined messages come first now, so the group starts earlier and its header has to be
        // written again.
        same->StartTime = same->Items.front()->SentAt();
        LV->InsertItems(index, 0, group.Items);
        LV->SetGroupStart(index, same->StartTime);
        return;
    }
    // Older than every group shown, as pages are: its place is at the top.
    const auto after = std::find_if(_g.begin(), _g.end(), [&](const MsgGroup& g) { return g.Date > group.Date; });
    const int index = static_cast<int>(after - _g.begin());
    _g.insert(index, group);
    LV->InsertGroup(index, group);
}

// Adds a sent or received message at the very end: to the last group, or to a new one when there
// is none or the last is closed for that time. Earlier groups are not searched.
void WhisperMsgUC::Place(const std::shared_ptr<WhisperMsgVM>& item)
{
    const QDateTime sentAt = item->SentAt();
    if (_g.isEmpty() || _g.last().IsClosedFor(sentAt)) {
        _g.append(MsgGroup::Of({item}));
        LV->InsertGroup(static_cast<int>(_g.size()) - 1, _g.last());
        return;
    }
    MsgGroup& last = _g.last();
    last.Items.append(item);
    // The item is already in `last.Items`, hence the minus one: a group that grew from three items
    // to four shows the new one at place 3.
    LV->InsertItems(static_cast<int>(_g.size()) - 1, static_cast<int>(last.Items.size()) - 1, {item});
}

void WhisperMsgUC::OnViewChanged(bool byViewer)
{
    if (!_threadData || _busy || !_cursor || LV->VerticalOffset() >= LoadMoreDistance)
        return;
    // After a failed page only the viewer's own scrolling tries again. Otherwise each layout
    // change near the top would repeat the failing request.
    if (_pageFailed && !byViewer)
        return;
    LoadMore();
}

QCoro::Task<> WhisperMsgUC::SendTB_QuerySubmitted()
{
    QPointer<WhisperMsgUC> self(this);
    const QString text = SendTB->text();
    const QString message = text.trimmed();
    if (message.isEmpty())
        co_return;
    // Cleared before the wait, so the viewer can type the next whisper while this one is on its
    // way.
    SendTB->clear();
    StatusTB->hide();
    std::shared_ptr<ThreadMessage> sent;
    try {
        // Without an addressee nothing is requested: `sent` stays null and is handled like a
        // failed send.
        if (!_reciper.isEmpty())
            sent = co_await CorvaneApi::Gql::Whishpers::SendMessage(message, _reciper, clientId());
    } catch (const std::exception&) {
        sent.reset();
    }
    if (!self)
        co_return;
    if (!sent) {
        // Nothing typed meanwhile is lost either.
        const QString typed = SendTB->text();
        // The untrimmed text goes back in front: if "hello" failed while "you" was typed, the box
        // reads "hello you".
        SendTB->setText(typed.isEmpty() ? text : text + QLatin1Char(' ') + typed);
        ShowStatus(tr("Your whisper could not be sent. Try again."));
        co_return;
    }
    // The notification of this same whisper can arrive before the answer to the request and has
    // then placed it already.
    if (Shows(sent->Id))
        co_return;
    const QList<Participant> participants = _threadData ? _threadData->Participants : QList<Participant>();
    const auto item = std::make_shared<WhisperMsgVM>(
        WhisperHelpers::ParseMsg(sent, SenderOf(participants, sent->From ? sent->From->Id : viewerId())));
    Place(item);
    LV->ScrollToNewest();
}

void WhisperMsgUC::ShowStatus(const QString& text)
{
    StatusTB->setText(text);
    StatusTB->show();
}

// Works on the picker alone and uses nothing of this object after the wait, so it may outlive the
// control.
QCoro::Task<> WhisperMsgUC::LoadEmotes(QPointer<EmotesUC> picker)
{
    try {
        if (picker)
            co_await picker->LoadData(QString());
    } catch (const std::exception&) {
        // The picker says so itself; the conversation goes on without its emotes.
    }
}

// The picker opens above its button, kept on the screen.
void WhisperMsgUC::ShowEmotes()
{
    _emotesFlyout->resize(_emotesFlyout->sizeHint().expandedTo(QSize(300, 320)));
    // Lines up the right edges and puts the flyout's bottom at the button's top: a button 30 wide
    // and a flyout 300 wide give an offset of -270.
    QPoint at = EmoteBtn->mapToGlobal(QPoint(EmoteBtn->width() - _emotesFlyout->width(), -_emotesFlyout->height()));
    if (const QScreen* screen = EmoteBtn->screen()) {
        const QRect room = screen->availableGeometry();
        // std::clamp needs its upper bound not to lie below the lower one; the inner max ensures
        // that on a screen narrower than the flyout.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - _emotesFlyout->width())));
        at.setY(std::max(room.top(), at.y()));
    }
    _emotesFlyout->move(at);
    _emotesFlyout->show();
}

void WhisperMsgUC::EmoUC_EmoteChosen(const QString& text)
{
    // Trimming removes the leading space an empty box would give, and also a space typed at the
    // end.
    SendTB->setText((SendTB->text() + QLatin1Char(' ') + text).trimmed());
}

void WhisperMsgUC::Global_WhisperReceived(const Json& notification)
{
    try {
        // Notifications of every thread arrive here; those of other threads, or coming before a
        // conversation has loaded, are ignored.
        if (!_threadData || !notification.is_object() || WhisperHelpers::TextOf(notification, "thread_id") != _threadId)
            return;
        const auto message = WhisperHelpers::MessageOfNotification(notification);
        // A whisper sent from this box may already be shown by SendTB_QuerySubmitted.
        if (Shows(message->Id))
            return;
        Place(std::make_shared<WhisperMsgVM>(
            WhisperHelpers::ParseMsg(message, WhisperHelpers::SenderOfNotification(notification))));
        // The viewer's own whisper, sent from elsewhere, is read already.
        if (message->From->Id == viewerId())
            return;
        if (!_focused) {
            _newMsg = true;
            UpdateNewMsgState(true);
            return;
        }
        MarkArrivalRead();
    } catch (const std::exception&) {
        // A notification that does not read as a whisper is dropped.
    }
}

// Runs for a whisper that arrives while the control has the focus. The flag is cleared before the
// wait, so one that arrives during it, after the focus has left, can raise it again.
QCoro::Task<> WhisperMsgUC::MarkArrivalRead()
{
    QPointer<WhisperMsgUC> self(this);
    _newMsg = false;
    const bool marked = co_await MarkAsRead();
    if (!self)
        co_return;
    if (marked)
        UpdateNewMsgState(false);
    else
        _newMsg = true; // the next focus tries again
}

void WhisperMsgUC::OnFocusChanged(QWidget*, QWidget* now)
{
    // Moves between children leave `inside` unchanged and do nothing. A null `now`, as when the
    // application loses the focus, counts as outside.
    const bool inside = now && (now == this || isAncestorOf(now));
    if (inside == _focused)
        return;
    _focused = inside;
    if (inside)
        WhisperMsgUC_GotFocus();
}

// Hides the new-message mark at once, without waiting for the service, and brings it back if the
// request fails.
QCoro::Task<> WhisperMsgUC::WhisperMsgUC_GotFocus()
{
    QPointer<WhisperMsgUC> self(this);
    if (!_newMsg)
        co_return;
    _newMsg = false;
    UpdateNewMsgState(false);
    const bool marked = co_await MarkAsRead();
    // Still unread at the service: the next focus tries again.
    if (self && !marked) {
        _newMsg = true;
        UpdateNewMsgState(true);
    }
}

// Marks everything up to the newest message shown as read and returns whether that worked; with no
// messages it returns true without a request. Callers need not catch anything from the request.
QCoro::Task<bool> WhisperMsgUC::MarkAsRead()
{
    if (_g.isEmpty() || _g.last().Items.isEmpty())
        co_return true;
    // Copied because LoadData may switch `_threadId` during the wait. Nothing of this object is
    // used after it, so no QPointer is needed here.
    const QString threadId = _threadId;
    const QString last = _g.last().Items.last()->Id();
    try {
        co_await CorvaneApi::Gql::Whishpers::MarkThreadAsRead(threadId, last, clientId());
    } catch (const std::exception&) {
        co_return false;
    }
    Global::MarkAsRead(threadId);
    co_return true;
}

// Changes only what is shown; `_newMsg`, which decides whether the next focus marks the thread as
// read, is kept by the callers.
void WhisperMsgUC::UpdateNewMsgState(bool newMsg)
{
    _state = newMsg ? QStringLiteral("NewMsg") : QStringLiteral("Normal");
    NewMsgTB->setVisible(newMsg);
}

} // namespace Corvane
