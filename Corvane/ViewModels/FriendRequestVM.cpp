/*
 * Runs the actions of a friend request's tile. Accept and decline share Answer, which updates
 * IsFriend itself, while following and unfriending are handed to FriendRowActions together with
 * this row.
 */
#include "ViewModels/FriendRequestVM.h"

#include "ApiHelpers.h"
#include "GqlFriends.h"
#include "ViewModels/FollowerSelf.h"
#include "ViewModels/FriendRowActions.h"

namespace Corvane {

QString FriendRequestVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

bool FriendRequestVM::IsFollowed() const
{
    return Data && FollowerSelf::IsFollowed(Data->Self);
}

QCoro::Task<> FriendRequestVM::FollowBtn_Click()
{
    if (!Data)
        co_return;
    // This pointer addresses the Self member but shares ownership of the whole node, so the JSON
    // stays valid during the call even if Data is replaced meanwhile.
    std::shared_ptr<CorvaneApi::Json::Value> self(Data, &Data->Self);
    auto action = FriendRowActions::SetFollowed(this, std::move(self), Data->Id, true);
    co_await std::move(action);
}

QCoro::Task<> FriendRequestVM::UnfollowBtn_Click()
{
    if (!Data)
        co_return;
    std::shared_ptr<CorvaneApi::Json::Value> self(Data, &Data->Self);
    auto action = FriendRowActions::SetFollowed(this, std::move(self), Data->Id, false);
    co_await std::move(action);
}

QCoro::Task<> FriendRequestVM::AcceptBtn_Click()
{
    co_await Answer(true);
}

QCoro::Task<> FriendRequestVM::DeclineBtn_Click()
{
    co_await Answer(false);
}

QCoro::Task<> FriendRequestVM::Answer(bool accept)
{
    if (!Data)
        co_return;
    // The tile may be deleted during the await; id is a copy and self is tested before the result
    // is applied.
    QPointer<FriendRequestVM> self(this);
    const QString id = Data->Id;
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    bool done = false;
    try {
        if (accept)
            co_await CorvaneApi::Gql::Friends::AcceptRequest(id, clientId);
        else
            co_await CorvaneApi::Gql::Friends::DeclineRequest(id, clientId);
        // Reached when the awaited call did not throw, so done separates a confirmed answer from a
        // refused one.
        done = true;
    } catch (const std::exception&) {
        // Refused: the row keeps its friend state.
    }
    if (!self)
        co_return;
    if (!done)
        emit self->ActionRefused(accept ? tr("Accepting the request was refused.") : tr("Declining the request was refused."));
    if (done)
        self->IsFriend = accept;
    // NotFriend is computed from IsFriend, so both names are announced together, after a refusal
    // too.
    self->NotifyPropertyChanged(QStringLiteral("IsFriend"));
    self->NotifyPropertyChanged(QStringLiteral("NotFriend"));
}

QCoro::Task<> FriendRequestVM::UnfriendBtn_Click(QPointer<QWidget> owner)
{
    if (!Data)
        co_return;
    auto action = FriendRowActions::Unfriend(this, Data->Id, Data->DisplayName, owner);
    co_await std::move(action);
}

} // namespace Corvane
