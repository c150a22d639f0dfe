#pragma once

#include "Json/Json.h"
#include "ViewModels/ItemVM.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

// What the two friend tiles (a friend, a friend request) do alike. The tile's state is changed
// only after the service confirmed; a refused request leaves it as it was and the tile announces
// its state again, so a view that changed itself on the click shows the true state again.
namespace Corvane::FriendRowActions {

// Follows (`follow`) or unfollows the user `userId`; on success rewrites "follower" in `self`
// (the row's user's "self" member, held so it outlives a row replaced meanwhile). While the
// row exists, "IsFollowed" and "IsUnfollowed" are announced either way.
QCoro::Task<> SetFollowed(QPointer<ItemVM> row, std::shared_ptr<CorvaneApi::Json::Value> self, QString userId,
                          bool follow);

// Asks "Are you sure?" under the title "Unfriend " + `displayName` with the commands "Yes" (0)
// and "No" (1); on "Yes" unfriends `userId` and then asks the row's list to remove it.
QCoro::Task<> Unfriend(QPointer<ItemVM> row, QString userId, QString displayName, QPointer<QWidget> owner);

} // namespace Corvane::FriendRowActions
