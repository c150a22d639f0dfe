/*
 * Shows the list of whisper threads, keeps its order and unread counts current, and opens
 * conversations from it. LoadData fills the collection; afterwards each arriving whisper either
 * updates its thread's row through Receive or, for a thread without a row, has the thread fetched
 * by BringIn. Both move the thread to the top and lead to a new unread total. The coroutines share
 * _generation: a load or a Clear raises it, and a reply that comes back to a different number is
 * dropped. Signing out clears the list and closes the open conversations.
 */
#include "WhisperUC.h"

#include "ApiHelpers.h"
#include "App.h"
#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "Frame.h"
#include "GqlWhishpers.h"
#include "Helpers/RemoteImages.h"
#include "Helpers/WhisperHelpers.h"
#include "SecondaryView.h"
#include "UserControls/Dialogs/WhisperDialog.h"
#include "UserControls/WhisperRowDelegate.h"
#include "UserControls/WhisperThreadRow.h"
#include "ViewModels/WhisperThreadVM.h"
#include "Views/WhisperMsgView.h"
#include "napis/Authentications.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

using namespace CorvaneApi::GplData::Models;
using Json = nlohmann::ordered_json;

namespace {

const QSize WindowMinimumSize(250, 300);
const QSize WindowSize(320, 600);

QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// Gives null when there is no list or the item is not a thread, so callers test the result before
// using it.
std::shared_ptr<WhisperThreadVM> threadAt(const MyCollection* items, int row)
{
    return items ? std::dynamic_pointer_cast<WhisperThreadVM>(items->At(row)) : nullptr;
}

bool HasMessage(const WhisperThread& thread, const QString& messageId)
{
    if (!thread.Messages)
        return false;
    const auto& edges = thread.Messages->Edges;
    return std::any_of(edges.cbegin(), edges.cend(),
                       [&](const MessageEdge& edge) { return edge.Node && edge.Node->Id == messageId; });
}

} // namespace

WhisperUC::WhisperUC(QWidget* parent)
    : QWidget(parent), _images(new RemoteImages(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    header->addWidget(new QLabel(tr("Whispers"), this), 1);
    MarkReadBtn = new QPushButton(tr("Mark all as read"), this);
    header->addWidget(MarkReadBtn);
    layout->addLayout(header);
    PR = new QProgressBar(this);
    // An empty range makes the bar show activity without a percentage.
    PR->setRange(0, 0);
    PR->setTextVisible(false);
    PR->hide();
    LV = new QListView(this);
    _delegate = new WhisperRowDelegate(LV);
    LV->setItemDelegate(_delegate);
    LV->setContextMenuPolicy(Qt::CustomContextMenu);
    LV->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(PR);
    layout->addWidget(LV, 1);

    connect(MarkReadBtn, &QPushButton::clicked, this, [this] { MarkReadBtn_Click(); });
    connect(LV, &QWidget::customContextMenuRequested, this, &WhisperUC::ShowRowMenu);
    connect(LV, &QAbstractItemView::clicked, this, &WhisperUC::LV_ItemClick);
    connect(&Global::Events(), &Global::WhisperReceived, this, &WhisperUC::Global_WhisperReceived);
    // Conversations may mark a thread read from elsewhere: the row is touched here, later.
    connect(&Global::Events(), &Global::ThreadMarkedAsRead, this, &WhisperUC::Global_ThreadMarkedAsRead,
            Qt::QueuedConnection);
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool authed) {
                if (!authed)
                    Clear();
            });
}

WhisperUC::~WhisperUC() = default;

QCoro::Task<> WhisperUC::LoadData()
{
    // The widget may be destroyed while a reply is awaited; this pointer turns null then, and it
    // is tested before any member is touched.
    QPointer<WhisperUC> self(this);
    // Nothing of another account's whispers stays on screen while this one's load.
    if (ViewerLogin != _loadedLogin && (_items || !Global::Views.isEmpty()))
        Clear();
    _loadedLogin = ViewerLogin;
    // Marks this load as the newest. If load 1 is still waiting when load 2 starts, its reply
    // finds 1 against 2 and returns, leaving the rows and the progress bar to load 2.
    const quint64 generation = ++_generation;
    PR->show();
    try {
        const auto page = co_await CorvaneApi::Gql::Whishpers::GetThreads(clientId(), std::nullopt);
        if (!self || generation != _generation)
            co_return;
        // An empty or absent page leaves the current collection in place.
        if (page && !page->Edges.isEmpty()) {
            QList<ItemPtr> rows;
            for (const auto& edge : page->Edges) {
                if (edge.Node)
                    rows.append(std::make_shared<WhisperThreadVM>(edge.Node));
            }
            // The threads stand newest first: the last one's cursor asks for the older ones.
            SetItems(new MyCollection(rows, WhisperThreadsParams{page->Edges.last().Cursor},
                                      MyCollectionType::WhisperThreads, false, this));
        }
        emit UnreadCountChanged(UnreadTotal());
    } catch (const std::exception&) {
        // The list keeps the rows it showed.
    }
    if (self && generation == _generation)
        PR->hide();
}

// Replaces the collection, or removes it when given null. The view is switched to the new model
// before the old one is released, and deleteLater keeps the old one alive until control is back in
// the event loop.
void WhisperUC::SetItems(MyCollection* items)
{
    MyCollection* old = _items;
    _items = items;
    LV->setModel(items);
    if (old)
        old->deleteLater();
    if (!items)
        return;
    connect(items, &QAbstractItemModel::rowsInserted, this, &WhisperUC::AddRowWidgets);
    // These rows were in the collection before the signal was connected, so they need their
    // widgets made here; later ones come through rowsInserted.
    AddRowWidgets(QModelIndex(), 0, items->Count() - 1);
}

void WhisperUC::AddRowWidgets(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || !_items)
        return;
    for (int row = first; row <= last; ++row) {
        const auto thread = threadAt(_items, row);
        if (!thread)
            continue;
        auto* widget = new WhisperThreadRow(thread, &ViewerLogin, _images);
        const QPointer<MyCollection> items(_items);
        // Threads move within the list, so the row is looked up when the signal comes instead of
        // being remembered. The raw pointer serves only for that search, and the row widget itself
        // holds the thread for as long as it can emit.
        connect(widget, &WhisperThreadRow::HeightChanged, this, [this, items, vm = thread.get()] {
            const int at = items ? items->IndexOf(vm) : -1;
            if (at >= 0)
                _delegate->RowHeightChanged(items->index(at));
        });
        LV->setIndexWidget(_items->index(row), widget);
    }
}

void WhisperUC::Clear()
{
    // Replies still awaited for the former content now find another generation and change nothing.
    ++_generation;
    _arriving.clear();
    SetItems(nullptr);
    PR->hide();
    CloseConversations();
    emit UnreadCountChanged(0);
}

void WhisperUC::CloseConversations()
{
    // The ids are copied and the map is emptied before the first window closes, so the loop does
    // not depend on a map that closing could change.
    const QList<int> views = Global::Views.values();
    Global::Views.clear();
    for (const int id : views) {
        if (Platform::SecondaryView* view = Platform::SecondaryView::FromId(id))
            view->close();
    }
    if (_dialog)
        _dialog->Hide();
}

// Searches the loaded rows and gives -1 when none has this id or there is no list. Any row it does
// return has a thread with Data, which callers rely on.
int WhisperUC::RowOf(const QString& threadId) const
{
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data && thread->Data->Id == threadId)
            return row;
    }
    return -1;
}

// Adds up the loaded rows only: threads with 2, 0 and 3 unread messages give 5.
qint64 WhisperUC::UnreadTotal() const
{
    qint64 total = 0;
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data)
            total += thread->Data->UnreadMessagesCount;
    }
    return total;
}

// The sender is the viewer when a participant has that id and the viewer's login, compared without
// regard to case. With an empty viewer login no message counts as own. The thread must have Data.
bool WhisperUC::IsOwn(const WhisperThreadVM& thread, const QString& senderId) const
{
    const auto& participants = thread.Data->Participants;
    return !ViewerLogin.isEmpty() && std::any_of(participants.cbegin(), participants.cend(), [&](const Participant& p) {
        return p.Id == senderId && p.Login.compare(ViewerLogin, Qt::CaseInsensitive) == 0;
    });
}

void WhisperUC::Global_WhisperReceived(const Json& notification)
{
    try {
        if (!notification.is_object())
            return;
        const QString id = WhisperHelpers::TextOf(notification, "thread_id");
        if (id.isEmpty())
            return;
        // Read it whole first: a whisper that does not read changes nothing.
        WhisperHelpers::MessageOfNotification(notification);
        const int row = RowOf(id);
        if (row < 0) {
            BringIn(id, notification);
            return;
        }
        if (Receive(threadAt(_items, row), notification))
            emit UnreadCountChanged(UnreadTotal());
    } catch (const std::exception&) {
        // A notification that does not read as a whisper changes nothing.
    }
}

// Adds a whisper to a thread that already has a row, and returns false if the message is there
// already, so a repeated notification is not counted twice. The message is read before anything is
// changed, so one that throws leaves the thread as it was.
bool WhisperUC::Receive(const std::shared_ptr<WhisperThreadVM>& thread, const Json& notification)
{
    const auto message = WhisperHelpers::MessageOfNotification(notification);
    WhisperThread& data = *thread->Data;
    if (HasMessage(data, message->Id))
        return false;
    // The viewer's own whispers come back as notifications too: they are shown but not counted.
    // With 2 unread, one from the other participant makes 3 and an own one leaves 2.
    if (!IsOwn(*thread, message->From->Id))
        ++data.UnreadMessagesCount;
    if (!data.Messages)
        data.Messages = std::make_shared<Messages>();
    MessageEdge edge;
    edge.Node = message;
    // Messages stand newest first, so the new one goes to the front.
    data.Messages->Edges.insert(0, edge);
    thread->NotifyChanges();
    const int row = _items->IndexOf(thread.get());
    // A thread already at row 0, or not found at all, is not moved.
    if (row > 0)
        _items->Move(row, 0);
    return true;
}

// Both arguments are taken by value, because the coroutine goes on after the caller's references
// have ended.
QCoro::Task<> WhisperUC::BringIn(QString threadId, Json notification)
{
    if (!_items) {
        // Nothing loaded yet: the first page brings the thread with its count.
        co_await LoadData();
        co_return;
    }
    const auto waiting = _arriving.find(threadId);
    if (waiting != _arriving.end()) {
        // Whispers that arrive during the fetch join the first one's list: three in quick
        // succession cost one request and are handled together below.
        waiting->append(std::move(notification));
        co_return;
    }
    _arriving.insert(threadId, {std::move(notification)});
    QPointer<WhisperUC> self(this);
    const quint64 generation = _generation;
    std::shared_ptr<WhisperThread> fetched;
    try {
        fetched = co_await CorvaneApi::Gql::Whishpers::GetMessages(threadId, clientId(), std::nullopt);
    } catch (const std::exception&) {
        fetched.reset();
    }
    if (!self || generation != _generation)
        co_return;
    // The entry is taken out before the result is tested, so after a failed fetch the next whisper
    // of this thread starts a new request.
    const QList<Json> arrived = _arriving.take(threadId);
    if (!fetched || !_items)
        co_return;
    // Looked up again after the wait, since the thread may have got a row in the meantime.
    int row = RowOf(threadId);
    if (row < 0) {
        _items->Insert(0, std::make_shared<WhisperThreadVM>(fetched));
        row = 0;
    }
    const auto thread = threadAt(_items, row);
    bool fromOther = false;
    for (const Json& whisper : arrived) {
        try {
            // The fetched messages may already contain this whisper; Receive then adds nothing,
            // and the count that came with the thread stands.
            Receive(thread, whisper);
            fromOther |= !IsOwn(*thread, WhisperHelpers::TextOf(whisper, "from_id"));
        } catch (const std::exception&) {
        }
    }
    // The service may not have counted the whisper yet; it is unread all the same.
    if (fromOther && thread->Data->UnreadMessagesCount == 0) {
        thread->Data->UnreadMessagesCount = 1;
        thread->NotifyChanges();
    }
    // Receive moves the thread only for a message it adds, so a thread whose whispers were all
    // known is brought to the top here.
    const int at = _items->IndexOf(thread.get());
    if (at > 0)
        _items->Move(at, 0);
    emit UnreadCountChanged(UnreadTotal());
}

// Threads without a loaded row are ignored.
void WhisperUC::Global_ThreadMarkedAsRead(const QString& threadId)
{
    const int row = RowOf(threadId);
    if (row < 0)
        return;
    const auto thread = threadAt(_items, row);
    thread->Data->UnreadMessagesCount = 0;
    thread->NotifyChanges();
    emit UnreadCountChanged(UnreadTotal());
}

QCoro::Task<> WhisperUC::MarkReadBtn_Click()
{
    QPointer<WhisperUC> self(this);
    try {
        co_await CorvaneApi::Gql::Whishpers::MarkAllAsRead(clientId());
    } catch (const std::exception&) {
        // After a failed request the counts stay as they were.
        co_return;
    }
    if (!self)
        co_return;
    // Zero is sent without adding up the rows, since the request covers all threads and not just
    // the loaded ones.
    emit UnreadCountChanged(0);
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data) {
            thread->Data->UnreadMessagesCount = 0;
            thread->NotifyChanges();
        }
    }
}

void WhisperUC::ShowRowMenu(const QPoint& position)
{
    const auto thread = threadAt(_items, LV->indexAt(position).row());
    if (!thread)
        return;
    QMenu menu(this);
    QAction* archive = menu.addAction(QIcon::fromTheme(QStringLiteral("archive-insert")), tr("Archive"));
    // The menu runs its own event loop, in which the list may change; the shared pointer keeps the
    // chosen thread alive until it closes.
    if (menu.exec(LV->viewport()->mapToGlobal(position)) == archive)
        thread->Archive_Click();
}

void WhisperUC::LV_ItemClick(const QModelIndex& index)
{
    const auto thread = threadAt(_items, index.row());
    if (!thread || !thread->Data)
        return;
    // On Xbox the conversation opens in a dialog, elsewhere in a window of its own.
    if (App::Device() == DeviceFamily::Xbox)
        OpenDialog(thread->Data->Id);
    else
        OpenWindow(thread);
}

QCoro::Task<> WhisperUC::OpenDialog(QString threadId)
{
    // One conversation at a time on the console: the dialog covers the window.
    if (_dialog && _dialog->isVisible())
        co_return;
    auto* dialog = new WhisperDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    _dialog = dialog;
    co_await dialog->ShowAsync(threadId);
}

void WhisperUC::OpenWindow(const std::shared_ptr<WhisperThreadVM>& thread)
{
    const QString id = thread->Data->Id;
    const auto open = Global::Views.constFind(id);
    // A thread whose window is still there is brought forward. If switching fails, a new window is
    // built and its id replaces the old entry in the map.
    if (open != Global::Views.cend() && Platform::SecondaryView::SwitchTo(*open))
        return;
    auto* view = Platform::SecondaryView::CreateNewView();
    auto* frame = new Platform::Frame();
    view->SetContent(frame);
    view->SetPreferredMinSize(WindowMinimumSize);
    const auto participant = thread->Participant(ViewerLogin);
    view->SetTitle(participant ? participant->DisplayName : WhisperHelpers::PlaceholderName());
    // This entry lets the next click find the window, and CloseConversations close it.
    Global::Views.insert(id, view->Id());
    frame->Navigate<WhisperMsgView>(id);
    view->TryResizeView(WindowSize);
    view->TryShowAsStandalone();
}

} // namespace Corvane
