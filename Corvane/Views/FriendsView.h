#pragma once

#include "Page.h"

#include <qcoro/qcorotask.h>

class QLabel;

namespace Corvane {

class ItemList;
class ItemsGV;
class SearchFriendsUC;

// The signed-in viewer's friends and incoming friend requests, reloaded on every visit and on
// refresh, with the friend search below them. The tiles' menus accept, decline, unfriend,
// follow and unfollow. A sign-out or another viewer's sign-in empties the page at once, so
// nothing of the previous viewer stays on it.
class FriendsView : public Platform::Page {
    Q_OBJECT
public:
    FriendsView();
    ~FriendsView() override;

    // Loads both lists; nothing, and empty lists, while nobody is signed in.
    QCoro::Task<> LoadData();

    QLabel* NoFRTB;
    ItemsGV* FriendRequestsGV;
    QLabel* NoFTB;
    ItemsGV* FriendsGV;
    QLabel* StatusTB;
    SearchFriendsUC* SearchFriends;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    void Clear();
    void WatchEmpty(ItemsGV* grid, QLabel* emptyText);
    // A row action the service refuses is told in StatusTB.
    void ShowRefusals(ItemList* list);
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);
    QCoro::Task<> Authentication_AuthChanged(bool signedIn);

    // Counts loads and sign-in changes: a reply from before the latest one is dropped.
    quint64 _generation = 0;
};

} // namespace Corvane
