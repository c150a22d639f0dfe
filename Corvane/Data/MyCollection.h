#pragma once

#include "Data/ItemList.h"
#include "Data/MyCollectionParams.h"
#include "Data/MyCollectionType.h"

#include <QDeadlineTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace Corvane {

// What one load of more items gave: the number of items it added to the list.
struct LoadMoreItemsResult {
    quint32 Count = 0;
};

// The paged list behind the browsing pages' lists, the notification panel and the whisper
// thread list. A page loads the first page itself, wraps its items in their view models and
// hands them over with the parameters of its list kind (the first page's cursor first). When
// a bound view scrolls near the end, Qt asks canFetchMore/fetchMore, and the collection runs
// the follow-up query of its kind with the stored cursor and appends the new items.
//
//     auto page = co_await Gql::Channels::GetFollowers(clientId, login, std::nullopt);
//     QList<ItemPtr> items;
//     for (const auto& user : page.Data)
//         items.append(std::make_shared<UserVM>(user));
//     auto* list = new MyCollection(items, ChannelFollowersParams{page.Cursor, login},
//                                   MyCollectionType::ChannelFollowers, false, this);
//
// Paging rules:
// - An item whose view-model kind and id are already listed is not added again (the items
//   handed to the constructor are not compared with each other).
// - The next cursor is the one the reply gives (the last edge's for whisper threads and
//   notifications); a reply without one ends the list. A whisper page that brings no thread
//   not yet listed, with at most one thread, ends the list too.
// - One load at a time: a load asked while one runs, or when the list has ended, completes at
//   once with zero items.
// - A failed load appends nothing and keeps the cursor, so the same page is asked again. After
//   a failure canFetchMore stays false for a back-off (FirstRetryDelay, doubling up to
//   LongestRetryDelay while the failures go on), so a view never retries in a tight loop; the
//   view's next fetchMore after the back-off (its next scroll to the end) retries. A success
//   ends the back-off.
class MyCollection : public ItemList {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds FirstRetryDelay{ 2000 };
    static constexpr std::chrono::milliseconds LongestRetryDelay{ 60000 };

    // `params` must be the alternative of `type` (CategoriesParams for Categories, ...); a list
    // whose parameters do not fit its kind fails every load with std::invalid_argument.
    // `includeAd` is kept for the list's owner and changes nothing here.
    MyCollection(QList<ItemPtr> data, MyCollectionParams params, MyCollectionType type, bool includeAd = false,
                 QObject* parent = nullptr);

    MyCollectionType Type() const { return _type; }
    const MyCollectionParams& Params() const { return _params; }
    std::optional<QString> Cursor() const;
    bool IncludeAd() const { return _includeAd; }
    bool IsBusy() const { return _busy; }

    // The list has a next page (a stored cursor that is not empty).
    bool HasMoreItems() const;

    // Loads the next page. Fails with the service's failure when the page cannot be loaded;
    // `count` is the number the view would like and is not sent (each kind has its page size).
    QCoro::Task<LoadMoreItemsResult> LoadMoreItemsAsync(quint32 count);

    // Qt's incremental loading: true while there is a next page, no load runs and no back-off
    // after a failure lasts. fetchMore starts LoadMoreItemsAsync and does not wait for it.
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The first back-off after a failure (FirstRetryDelay unless set).
    void SetRetryDelay(std::chrono::milliseconds first);

private:
    QCoro::Task<quint32> LoadData();
    QCoro::Task<> FetchInBackground(quint32 count);
    void StoreCursor(std::optional<QString> cursor);
    void BackOff();

    MyCollectionType _type;
    MyCollectionParams _params;
    bool _includeAd;
    bool _busy = false;
    std::chrono::milliseconds _firstRetryDelay = FirstRetryDelay;
    std::chrono::milliseconds _nextRetryDelay = FirstRetryDelay;
    QDeadlineTimer _retryAt{ 0 };
};

} // namespace Corvane
