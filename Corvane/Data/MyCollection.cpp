/*
 * Runs the follow-up queries of a paged list and appends what is new. A view's fetchMore starts
 * FetchInBackground, which awaits LoadMoreItemsAsync; that keeps loads from overlapping and awaits
 * LoadData, which picks the FetchPage overload by the struct held in _params, drops repeats,
 * stores the next cursor and adds the rows. The list can be deleted while a query is under way, so
 * code that resumes after a wait checks a QPointer before it touches members.
 */
#include "Data/MyCollection.h"

#include "ApiHelpers.h"
#include "GqlBroswer.h"
#include "GqlChannels.h"
#include "GqlFollows.h"
#include "GqlFriends.h"
#include "GqlGames.h"
#include "GqlNotifications.h"
#include "GqlWhishpers.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/NotificationVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "ViewModels/WhisperThreadVM.h"

#include <QPointer>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <typeindex>

namespace Corvane {

namespace {

namespace Gql = CorvaneApi::Gql;

// One follow-up page, its items already wrapped.
struct Page {
    std::optional<QString> Cursor;
    QList<ItemPtr> Items;
    // Whisper threads: a page of at most one thread that brings nothing new ends the list.
    bool EndsWhenNothingNew = false;
    // Notifications: the service's has-next flag.
    std::optional<bool> HasNextPage;
};

// The caller names the view model; the record type is deduced from the reply. HasNextPage and
// EndsWhenNothingNew keep their defaults, so for these lists the cursor alone decides whether
// there is more.
template <class VM, class T>
Page Wrap(CorvaneApi::GplData::PagedResponse<T> reply)
{
    Page page;
    page.Cursor = std::move(reply.Cursor);
    for (auto& record : reply.Data)
        page.Items.append(std::make_shared<VM>(std::move(record)));
    return page;
}

template <class Edges>
std::optional<QString> LastEdgeCursor(const Edges& edges)
{
    if (edges.isEmpty())
        return std::nullopt;
    return edges.back().Cursor;
}

// The overloads take their parameters by value: the coroutine then owns its copy while it is
// suspended, even if the list and its _params are gone by then.
QCoro::Task<Page> FetchPage(CategoriesParams p, QString clientId)
{
    co_return Wrap<GameVM>(co_await Gql::Broswer::GetCategories(clientId, p.Cursor, p.Tags));
}

QCoro::Task<Page> FetchPage(BrowserLiveChannelsParams p, QString clientId)
{
    co_return Wrap<StreamVM>(co_await Gql::Broswer::GetLiveChannel(clientId, p.Sort, p.Cursor, p.Tags));
}

QCoro::Task<Page> FetchPage(GameLiveChannelsParams p, QString clientId)
{
    co_return Wrap<StreamVM>(co_await Gql::Games::GetLiveChannel(clientId, p.Game, p.Sort, p.Cursor, p.Tags));
}

QCoro::Task<Page> FetchPage(GameVideosParams p, QString clientId)
{
    co_return Wrap<VideoVM>(co_await Gql::Games::GetVideos(clientId, p.Game, p.Sort, p.Type, p.Cursor, p.Langs));
}

QCoro::Task<Page> FetchPage(GameClipsParams p, QString clientId)
{
    co_return Wrap<ClipVM>(co_await Gql::Games::GetClips(clientId, p.Game, p.Filter, p.Cursor, p.Langs));
}

QCoro::Task<Page> FetchPage(ChannelVideosParams p, QString clientId)
{
    co_return Wrap<VideoVM>(co_await Gql::Channels::GetVideos(clientId, p.Login, p.Sort, p.Type, p.Cursor));
}

QCoro::Task<Page> FetchPage(ChannelClipsParams p, QString clientId)
{
    co_return Wrap<ClipVM>(co_await Gql::Channels::GetClips(clientId, p.Login, p.Filter, p.Cursor));
}

QCoro::Task<Page> FetchPage(ChannelFollowersParams p, QString clientId)
{
    co_return Wrap<UserVM>(co_await Gql::Channels::GetFollowers(clientId, p.Login, p.Cursor));
}

QCoro::Task<Page> FetchPage(ChannelFollowsParams p, QString clientId)
{
    co_return Wrap<UserVM>(co_await Gql::Channels::GetFollows(clientId, p.Login, p.Cursor));
}

QCoro::Task<Page> FetchPage(FriendRequestsParams p, QString clientId)
{
    co_return Wrap<FriendRequestVM>(co_await Gql::Friends::GetFriendRequests(clientId, p.Cursor));
}

QCoro::Task<Page> FetchPage(FollowedVideosParams p, QString clientId)
{
    co_return Wrap<VideoVM>(co_await Gql::Follows::GetVideos(clientId, p.Cursor));
}

QCoro::Task<Page> FetchPage(FollowedChannelsParams p, QString clientId)
{
    co_return Wrap<UserVM>(co_await Gql::Follows::GetChannels(clientId, p.Cursor));
}

QCoro::Task<Page> FetchPage(WhisperThreadsParams p, QString clientId)
{
    const auto threads = co_await Gql::Whishpers::GetThreads(clientId, p.Cursor);
    Page page;
    page.EndsWhenNothingNew = true;
    // No thread list at all: the viewer has no further threads.
    if (!threads)
        co_return page;
    // Taken from the last edge even when that edge has no node and is skipped below, so paging
    // still moves past it.
    page.Cursor = LastEdgeCursor(threads->Edges);
    for (const auto& edge : threads->Edges) {
        if (edge.Node)
            page.Items.append(std::make_shared<WhisperThreadVM>(edge.Node));
    }
    co_return page;
}

QCoro::Task<Page> FetchPage(NotificationsParams p, QString clientId)
{
    const auto list = co_await Gql::Notifications::GetNotificationsList(clientId, 10, p.Cursor, QStringLiteral("en"));
    Page page;
    // An empty page has no cursor, which ends the list, and no has-next flag, which leaves the
    // stored flag as it was.
    if (!list)
        co_return page;
    page.HasNextPage = list->PageInfo && list->PageInfo->HasNextPage;
    page.Cursor = LastEdgeCursor(list->Edges);
    for (const auto& edge : list->Edges) {
        if (edge.Node)
            page.Items.append(std::make_shared<NotificationVM>(edge.Node));
    }
    co_return page;
}

// An item is a repeat when an item of the same view-model kind with the same id is listed.
using ItemKey = std::pair<std::type_index, QString>;

// An item without an id has no key, so it is never taken for a repeat.
std::optional<ItemKey> KeyOf(const ItemPtr& item)
{
    if (!item || item->ItemId().isEmpty())
        return std::nullopt;
    // typeid of a reference to a polymorphic object gives its actual class, so a UserVM and a
    // GameVM with the same id have different keys.
    const ItemVM& vm = *item;
    return ItemKey{ std::type_index(typeid(vm)), item->ItemId() };
}

} // namespace

MyCollection::MyCollection(QList<ItemPtr> data, MyCollectionParams params, MyCollectionType type, bool includeAd,
                           QObject* parent)
    : ItemList(std::move(data), parent), _type(type), _params(std::move(params)), _includeAd(includeAd)
{
}

std::optional<QString> MyCollection::Cursor() const
{
    return std::visit([](const auto& p) { return p.Cursor; }, _params);
}

bool MyCollection::HasMoreItems() const
{
    const auto cursor = Cursor();
    return cursor && !cursor->isEmpty();
}

QCoro::Task<LoadMoreItemsResult> MyCollection::LoadMoreItemsAsync(quint32 count)
{
    Q_UNUSED(count);
    if (_busy || !HasMoreItems())
        co_return LoadMoreItemsResult{};
    // Set before the first wait, so a second call made meanwhile returns zero items instead of
    // asking for the same page.
    _busy = true;
    QPointer<MyCollection> self(this);
    std::exception_ptr failure;
    quint32 added = 0;
    try {
        added = co_await LoadData();
    } catch (...) {
        // Held back until _busy is cleared and the back-off is set; leaving here at once would
        // block the list for good.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        if (failure) {
            self->BackOff();
        } else {
            self->_nextRetryDelay = self->_firstRetryDelay;
            self->_retryAt = QDeadlineTimer(0);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return LoadMoreItemsResult{ added };
}

bool MyCollection::canFetchMore(const QModelIndex& parent) const
{
    // Only the view's path waits for _retryAt; a direct call of LoadMoreItemsAsync is not held up
    // by the back-off.
    return !parent.isValid() && HasMoreItems() && !_busy && _retryAt.hasExpired();
}

void MyCollection::fetchMore(const QModelIndex& parent)
{
    // The returned task is dropped: QCoro starts it at the call and lets it run on by itself.
    if (canFetchMore(parent))
        FetchInBackground(static_cast<quint32>(std::max(Count(), 1)));
}

void MyCollection::SetRetryDelay(std::chrono::milliseconds first)
{
    // Takes effect from the next failure; a back-off already running in _retryAt keeps its length.
    _firstRetryDelay = first;
    _nextRetryDelay = first;
}

QCoro::Task<> MyCollection::FetchInBackground(quint32 count)
{
    try {
        co_await LoadMoreItemsAsync(count);
    } catch (...) {
        // The view has no one to tell; the back-off set by the failure makes the next scroll retry.
    }
}

QCoro::Task<quint32> MyCollection::LoadData()
{
    // The variant's index must equal the kind's number: GameClipsParams, for instance, needs type
    // 4.
    if (_params.index() != static_cast<std::size_t>(_type))
        throw std::invalid_argument("MyCollection: the parameters do not fit the list kind");

    QPointer<MyCollection> self(this);
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    auto request = std::visit([&clientId](const auto& p) { return FetchPage(p, clientId); }, _params);
    Page page = co_await std::move(request);
    // The list was deleted during the query: the page is discarded and no member may be used.
    if (!self)
        co_return quint32{ 0 };

    // Built anew for each load, since rows may have come or gone since the last one.
    std::set<ItemKey> listed;
    for (const auto& item : Items()) {
        if (const auto key = KeyOf(item))
            listed.insert(*key);
    }
    QList<ItemPtr> fresh;
    for (auto& item : page.Items) {
        const auto key = KeyOf(item);
        if (key && listed.count(*key) > 0)
            continue;
        // Recording the key at once also catches a repeat within the same page.
        if (key)
            listed.insert(*key);
        fresh.append(std::move(item));
    }

    // Moving items out leaves page.Items at its full size. One thread that is already listed ends
    // the list; two that are both listed do not, and the new cursor is stored.
    if (page.EndsWhenNothingNew && page.Items.size() <= 1 && fresh.isEmpty()) {
        StoreCursor(std::nullopt);
        co_return quint32{ 0 };
    }
    // Stored before the rows are added, so slots that run during Add see the new cursor. A page of
    // repeats alone still advances it.
    StoreCursor(std::move(page.Cursor));
    if (page.HasNextPage) {
        if (auto* notifications = std::get_if<NotificationsParams>(&_params))
            notifications->HasNextPage = *page.HasNextPage;
    }
    for (auto& item : fresh)
        Add(std::move(item));
    // The moved-from pointers remain in fresh, so its size is still the number of rows added.
    co_return static_cast<quint32>(fresh.size());
}

void MyCollection::StoreCursor(std::optional<QString> cursor)
{
    if (cursor && cursor->isEmpty())
        cursor.reset();
    // Each alternative has a Cursor member, so one lambda serves them all.
    std::visit([&cursor](auto& p) { p.Cursor = cursor; }, _params);
}

void MyCollection::BackOff()
{
    // With the default delays, failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds, as 64
    // is cut to the limit.
    _retryAt = QDeadlineTimer(_nextRetryDelay);
    _nextRetryDelay = std::min(_nextRetryDelay * 2, LongestRetryDelay);
}

} // namespace Corvane
