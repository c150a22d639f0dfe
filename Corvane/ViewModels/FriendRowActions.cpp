/*
 * Runs the follow and unfriend requests for a friend row as coroutines. The row is held by
 * QPointer, so it may be destroyed while a request or the dialog is pending, and it is tested
 * again after each wait before it is touched. The record is changed only after the request
 * returned without throwing, and a std::exception from the request becomes ActionRefused on a row
 * that still exists.
 */
#include "ViewModels/FriendRowActions.h"

#include "ApiHelpers.h"
#include "GqlChannels.h"
#include "GqlFriends.h"
#include "MessageDialog.h"
#include "ViewModels/FollowerSelf.h"

namespace Corvane::FriendRowActions {

namespace {

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

void AnnounceFollowState(ItemVM* row)
{
    row->NotifyPropertyChanged(QStringLiteral("IsFollowed"));
    row->NotifyPropertyChanged(QStringLiteral("IsUnfollowed"));
}

} // namespace

QCoro::Task<> SetFollowed(QPointer<ItemVM> row, std::shared_ptr<CorvaneApi::Json::Value> self, QString userId,
                          bool follow)
{
    // Keeps the work after the request outside the try block, so only a failed request counts as a
    // refusal.
    bool done = false;
    try {
        if (follow)
            co_await CorvaneApi::Gql::Channels::Follow(userId, ClientId());
        else
            co_await CorvaneApi::Gql::Channels::Unfollow(userId, ClientId());
        done = true;
    } catch (const std::exception&) {
        // Refused or unreachable: the row keeps the state it had.
    }
    // The record is updated even when the row is gone, because self keeps it alive and other
    // holders may still read it.
    if (done)
        FollowerSelf::SetFollowed(*self, follow);
    else if (row)
        emit row->ActionRefused(follow ? QObject::tr("The follow was refused.") : QObject::tr("The unfollow was refused."));
    if (row)
        AnnounceFollowState(row);
}

QCoro::Task<> Unfriend(QPointer<ItemVM> row, QString userId, QString displayName, QPointer<QWidget> owner)
{
    try {
        Platform::MessageDialog dialog(QStringLiteral("Are you sure?"), QStringLiteral("Unfriend ") + displayName,
                                       owner);
        dialog.Commands() = { { QStringLiteral("Yes"), 0 }, { QStringLiteral("No"), 1 } };
        dialog.SetCancelCommandIndex(1);
        const auto chosen = co_await dialog.ShowAsync();
        // Nothing is sent when the row vanished while the dialog was open, when the dialog gave no
        // choice, or when the choice was not "Yes" (0).
        if (!row || !chosen || chosen->Id != 0)
            co_return;
        co_await CorvaneApi::Gql::Friends::Unfriend(userId, ClientId());
    } catch (const std::exception&) {
        // A refused unfriend leaves the row in its list.
        if (row)
            emit row->ActionRefused(QObject::tr("Removing the friend was refused."));
        co_return;
    }
    if (row)
        emit row->RemoveRequested();
}

} // namespace Corvane::FriendRowActions
