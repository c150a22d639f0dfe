/*
 * Connects the friend tile's menu clicks to the shared row actions. Each click returns at once
 * without a record; otherwise it passes the row, the id as decimal text and whatever else the
 * action needs, then waits for it to finish.
 */
#include "ViewModels/FriendVM.h"

#include "ViewModels/FollowerSelf.h"
#include "ViewModels/FriendRowActions.h"

namespace Corvane {

QString FriendVM::ItemId() const
{
    return Data ? QString::number(Data->Id) : QString();
}

bool FriendVM::IsFollowed() const
{
    return Data && FollowerSelf::IsFollowed(Data->Self);
}

QCoro::Task<> FriendVM::FollowBtn_Click()
{
    if (!Data)
        co_return;
    // This pointer addresses the "self" member but shares ownership of the whole friend record, so
    // the member stays valid during the request even if Data is replaced meanwhile.
    std::shared_ptr<CorvaneApi::Json::Value> self(Data, &Data->Self);
    auto action = FriendRowActions::SetFollowed(this, std::move(self), QString::number(Data->Id), true);
    co_await std::move(action);
}

QCoro::Task<> FriendVM::UnfollowBtn_Click()
{
    if (!Data)
        co_return;
    std::shared_ptr<CorvaneApi::Json::Value> self(Data, &Data->Self);
    auto action = FriendRowActions::SetFollowed(this, std::move(self), QString::number(Data->Id), false);
    co_await std::move(action);
}

QCoro::Task<> FriendVM::UnfriendBtn_Click(QPointer<QWidget> owner)
{
    if (!Data)
        co_return;
    auto action = FriendRowActions::Unfriend(this, QString::number(Data->Id), Data->DisplayName, owner);
    co_await std::move(action);
}

} // namespace Corvane
