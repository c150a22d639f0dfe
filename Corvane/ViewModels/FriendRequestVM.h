#pragma once

#include "GplData/Models/UserNode.h"
#include "ViewModels/ItemVM.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

// A friend request's tile: accept or decline it, follow or unfollow the user, unfriend once
// accepted. The state changes only after the service confirmed; a refused action leaves it as
// it was. Each action swallows its failure.
class FriendRequestVM : public ItemVM {
    Q_OBJECT
public:
    explicit FriendRequestVM(std::shared_ptr<CorvaneApi::GplData::Models::UserNode> data = nullptr)
        : Data(std::move(data))
    {
    }

    // Changed in place by the follow actions (its "self" member).
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Data;
    // Set by accepting, cleared by declining; setting it announces nothing by itself.
    bool IsFriend = false;

    QString ItemId() const override;
    bool IsFollowed() const;
    bool IsUnfollowed() const { return !IsFollowed(); }
    bool NotFriend() const { return !IsFriend; }

    QCoro::Task<> FollowBtn_Click();
    QCoro::Task<> UnfollowBtn_Click();
    // Accepting makes the row a friend and declining keeps it, not a friend, in its list;
    // both announce "IsFriend" and "NotFriend".
    QCoro::Task<> AcceptBtn_Click();
    QCoro::Task<> DeclineBtn_Click();
    // As FriendVM::UnfriendBtn_Click.
    QCoro::Task<> UnfriendBtn_Click(QPointer<QWidget> owner = nullptr);

private:
    QCoro::Task<> Answer(bool accept);
};

} // namespace Corvane
