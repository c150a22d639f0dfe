#pragma once

#include "GplData/CurrentUser.h"
#include "ViewModels/ItemVM.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

// A friend's tile. Its menu follows, unfollows and unfriends through the service and updates
// the tile in place; whatever the service refuses leaves the tile as it was. Each action
// swallows its failure (the tile shows the state the service has confirmed).
class FriendVM : public ItemVM {
    Q_OBJECT
public:
    explicit FriendVM(std::shared_ptr<CorvaneApi::GplData::FriendNode> data = nullptr) : Data(std::move(data)) {}

    // Changed in place by the follow actions (its "self" member).
    std::shared_ptr<CorvaneApi::GplData::FriendNode> Data;

    QString ItemId() const override;
    bool IsFollowed() const;
    bool IsUnfollowed() const { return !IsFollowed(); }

    // Follow or unfollow the friend's channel; then "IsFollowed" and "IsUnfollowed" change.
    QCoro::Task<> FollowBtn_Click();
    QCoro::Task<> UnfollowBtn_Click();
    // Asks "Are you sure?" (over `owner` when given); on "Yes" ends the friendship and, once the
    // service confirms, asks its list to remove the tile (RemoveRequested).
    QCoro::Task<> UnfriendBtn_Click(QPointer<QWidget> owner = nullptr);
};

} // namespace Corvane
