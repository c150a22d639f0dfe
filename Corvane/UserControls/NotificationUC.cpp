/*
 * Runs a panel that lists notifications. Showing the widget starts Loaded, which fetches the first
 * page when none is in yet and then reports the list as seen. LoadData turns the reply into a
 * collection and hands it to SetItems, the one place that swaps the list's model. Clicks send
 * requests to the service but leave the rows alone; they change when MarkAsRead,
 * DeleteNotification or UpdateNotification is called. The coroutines that touch the widget after a
 * wait hold a QPointer to it, and loads also compare _generation, which a sign-in change raises.
 */
#include "NotificationUC.h"

#include "ApiHelpers.h"
#include "Data/MyCollection.h"
#include "GqlNotifications.h"
#include "Helpers/RemoteImages.h"
#include "Launcher.h"
#include "UserControls/NotificationRowDelegate.h"
#include "ViewModels/NotificationVM.h"
#include "napis/Authentications.h"

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

using CorvaneApi::GplData::Models::NotiNode;
using CorvaneApi::napis::Authentications;
using CorvaneApi::napis::AuthenticationsEvents;

namespace {

QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// Null when there is no list yet or when the row holds another kind of item, so callers test the
// result instead of the list.
std::shared_ptr<NotificationVM> notificationAt(const MyCollection* items, int row)
{
    return items ? std::dynamic_pointer_cast<NotificationVM>(items->At(row)) : nullptr;
}

// A notification opens only a web address: the address comes from the service's reply.
bool isOpenable(const QUrl& address)
{
    return Platform::Launcher::IsLaunchable(address);
}

} // namespace

NotificationUC::NotificationUC(QWidget* parent)
    : QWidget(parent), _images(new RemoteImages(this))
{
    // Has to come before the connections below, which use the list and the button it creates. The
    // delegate it builds takes _images, set in the initialiser list.
    BuildContent();
    connect(&Authentications::Events(), &AuthenticationsEvents::AuthChanged, this, [this](bool) {
        // A load still waiting compares this number and drops its reply. Such a load also leaves
        // _loading and the ring alone, so both are reset here; otherwise the next showing would
        // take a load to be under way and skip its own.
        ++_generation;
        _inited = false;
        _loading = false;
        PR->hide();
        SetItems(nullptr);
    });
    connect(LV, &QListView::clicked, this, [this](const QModelIndex& index) { LV_ItemClick(index); });
    connect(LV, &QWidget::customContextMenuRequested, this, &NotificationUC::ShowRowMenu);
    connect(MarkReadBtn, &QPushButton::clicked, this, [this] { MarkReadBtn_Click(); });
    // A picture that arrives after its row was painted shows up through this repaint; the rows
    // themselves do not change.
    connect(_images, &RemoteImages::Loaded, LV->viewport(), qOverload<>(&QWidget::update));
}

NotificationUC::~NotificationUC() = default;

void NotificationUC::BuildContent()
{
    auto* layout = new QVBoxLayout(this);
    MarkReadBtn = new QPushButton(tr("Mark all as read"), this);
    MarkReadBtn->hide();
    PR = new QProgressBar(this);
    // An empty range makes the bar a busy indicator without a percentage.
    PR->setRange(0, 0);
    PR->setTextVisible(false);
    PR->hide();
    LV = new QListView(this);
    // The view does not take ownership of a delegate, so the list is made its parent.
    LV->setItemDelegate(new NotificationRowDelegate(_images, LV));
    // Without this policy the list would not emit customContextMenuRequested, and ShowRowMenu
    // would not run.
    LV->setContextMenuPolicy(Qt::CustomContextMenu);
    LV->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    LV->setWordWrap(true);
    layout->addWidget(MarkReadBtn);
    layout->addWidget(PR);
    layout->addWidget(LV, 1);
}

void NotificationUC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Loaded();
}

QCoro::Task<> NotificationUC::Loaded()
{
    QPointer<NotificationUC> self(this);
    // Taken before the first wait, so that a sign-in change during the load shows up as a
    // difference.
    const quint64 generation = _generation;
    if (!_inited && !_loading) {
        _loading = true;
        PR->show();
        try {
            co_await LoadData();
            if (!self)
                co_return;
            // An overtaken LoadData returns normally, without an exception, so a normal return
            // alone does not prove that the page is in.
            if (generation == _generation)
                _inited = true;
        } catch (const std::exception&) {
            // An empty list without the ring; the next showing tries again.
        }
        // Repeated after the catch because the widget can also go away during a request that
        // fails.
        if (!self)
            co_return;
        // After a sign-in change the flag and the ring may already belong to a newer load.
        if (generation == _generation) {
            _loading = false;
            PR->hide();
        }
    }
    // Reached on a first showing, on a later one and while another call is still loading; a failed
    // page does not stop it either.
    try {
        co_await CorvaneApi::Gql::Notifications::SetNotificationView(clientId());
        if (self)
            HasNewNotis = false;
    } catch (const std::exception&) {
        // Not reported as seen: the new-notification mark stays for the next showing.
    }
}

QCoro::Task<> NotificationUC::LoadData()
{
    QPointer<NotificationUC> self(this);
    const quint64 generation = _generation;
    // The old rows go before the request, so they are not on view while it runs or after it fails.
    // A failure passes to the caller with the list still null.
    SetItems(nullptr);
    const auto page = co_await CorvaneApi::Gql::Notifications::GetNotificationsList(clientId(), 10, QStringLiteral(""),
                                                                                     QStringLiteral("en"));
    if (!self || generation != _generation)
        co_return;
    QList<ItemPtr> rows;
    std::optional<QString> cursor;
    bool hasNextPage = false;
    // No page gives an empty collection with no next page, which still counts as loaded.
    if (page) {
        for (const auto& edge : page->Edges) {
            if (edge.Node)
                rows.append(std::make_shared<NotificationVM>(edge.Node));
        }
        // Missing page information counts as the end of the list.
        hasNextPage = page->PageInfo && page->PageInfo->HasNextPage;
        // The service says whether another page follows; without one the list ends here.
        if (hasNextPage && !page->Edges.isEmpty())
            cursor = page->Edges.last().Cursor;
    }
    SetItems(new MyCollection(rows, NotificationsParams{cursor, hasNextPage}, MyCollectionType::Notifications, false,
                              this));
}

// Takes over the collection, or null for no list. The old one is deleted once control is back in
// the event loop, after the view has let go of it, so the current collection must not be passed in
// again.
void NotificationUC::SetItems(MyCollection* items)
{
    MyCollection* old = _items;
    _items = items;
    LV->setModel(items);
    if (old)
        old->deleteLater();
    if (items) {
        // The mark-all button follows every row that arrives, leaves or changes.
        connect(items, &QAbstractItemModel::rowsInserted, this, &NotificationUC::UpdateMarkBtnStatus);
        connect(items, &QAbstractItemModel::rowsRemoved, this, &NotificationUC::UpdateMarkBtnStatus);
        connect(items, &QAbstractItemModel::dataChanged, this, &NotificationUC::UpdateMarkBtnStatus);
        connect(items, &QAbstractItemModel::modelReset, this, &NotificationUC::UpdateMarkBtnStatus);
    }
    // The signals report later changes only; the rows already in the collection, or a null list,
    // are accounted for here.
    UpdateMarkBtnStatus();
}

// Stops at the first unread row. With no list the button is hidden.
void NotificationUC::UpdateMarkBtnStatus()
{
    bool unread = false;
    for (int row = 0; _items && row < _items->Count() && !unread; ++row) {
        const auto notification = notificationAt(_items, row);
        unread = notification && notification->Unread();
    }
    MarkReadBtn->setVisible(unread);
}

std::shared_ptr<NotificationVM> NotificationUC::RowOf(const QString& id) const
{
    for (int row = 0; _items && row < _items->Count(); ++row) {
        auto notification = notificationAt(_items, row);
        if (notification && notification->Data && notification->Data->Id == id)
            return notification;
    }
    return nullptr;
}

void NotificationUC::MarkAsRead(QStringList ids)
{
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto notification = notificationAt(_items, row);
        if (notification && notification->Data && ids.contains(notification->Data->Id)) {
            notification->Data->IsRead = true;
            notification->NotifyChange();
        }
    }
    UpdateMarkBtnStatus();
}

void NotificationUC::DeleteNotification(QString id)
{
    // A match implies that _items is set, since RowOf finds nothing without a list.
    if (const auto notification = RowOf(id))
        _items->Remove(notification.get());
}

void NotificationUC::UpdateNotification(std::shared_ptr<NotiNode> noti)
{
    // With no list loaded the update is dropped; it does not start a list of its own.
    if (!_items || !noti)
        return;
    if (const auto notification = RowOf(noti->Id)) {
        NotiNode& data = *notification->Data;
        // An update without a markdown body keeps the text the row has.
        if (!noti->BodyMd.isEmpty())
            data.Body = noti->BodyMd;
        // Unlike the body, actions and thumbnail are replaced even by empty values. The read state
        // is left as the row has it.
        data.Actions = noti->Actions;
        data.ThumbnailUrl = noti->ThumbnailUrl;
        notification->NotifyChange();
        return;
    }
    _items->Insert(0, std::make_shared<NotificationVM>(std::move(noti)));
}

QCoro::Task<> NotificationUC::LV_ItemClick(QModelIndex index)
{
    QPointer<NotificationUC> self(this);
    const auto notification = notificationAt(_items, index.row());
    if (!notification || !notification->Data || notification->Data->Actions.isEmpty())
        co_return;
    // Id and address are copied before the wait, during which the row may change or leave the
    // list.
    const QString id = notification->Data->Id;
    const QUrl address(notification->Data->Actions.first().Url);
    if (!isOpenable(address))
        co_return;
    try {
        // An address that could not be opened leaves the notification unread at the service too.
        if (!co_await Platform::Launcher::LaunchUriAsync(address) || !self)
            co_return;
        // The row turns read when the service reports it, through MarkAsRead.
        const QStringList ids(id);
        co_await CorvaneApi::Gql::Notifications::MarkNotiAsRead(clientId(), ids);
    } catch (const std::exception&) {
        // Not marked read; the row stays as it is.
    }
}

QCoro::Task<> NotificationUC::MarkReadBtn_Click()
{
    // Covers the loaded rows; unread ones on pages not fetched yet are not sent.
    QStringList ids;
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto notification = notificationAt(_items, row);
        if (notification && notification->Unread())
            ids.append(notification->Data->Id);
    }
    if (ids.isEmpty())
        co_return;
    try {
        // No member is used after this wait, so the widget may be gone by then.
        co_await CorvaneApi::Gql::Notifications::MarkNotiAsRead(clientId(), ids);
    } catch (const std::exception&) {
        // The rows change when the service reports them read.
    }
}

void NotificationUC::ShowRowMenu(const QPoint& position)
{
    // The position is in the viewport's coordinates, which both indexAt and the mapping to the
    // screen below expect.
    const auto notification = notificationAt(_items, LV->indexAt(position).row());
    if (!notification)
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Remove"));
    // The menu runs an event loop in which the list may change; the shared pointer keeps this
    // notification alive meanwhile. Dismissing the menu returns null, which does not match the
    // action.
    if (menu.exec(LV->viewport()->mapToGlobal(position)) == remove)
        notification->RemoveBtn_Click();
}

} // namespace Corvane
