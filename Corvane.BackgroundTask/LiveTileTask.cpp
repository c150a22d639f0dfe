/*
 * A run goes from Run through RunAndComplete to UpdateTile, which reads the two switches, fetches
 * the followed live channels once and hands that list to the tile and then to the channel toast.
 * The tile is rebuilt from nothing in each run, while what was announced is remembered in the
 * settings: one id under NotiStreamKey, a list of ids under NotiLsKey. The tile comes before the
 * toasts, so a failure while asking for notifications does not undo it.
 */
#include "LiveTileTask.h"

#include "ToastManager.h"
#include "TwitchTileManager.h"

#include "ApiHelpers.h"
#include "GqlFollows.h"
#include "GqlNotifications.h"
#include "Settings.h"
#include "napis/Authentications.h"

#include "DeviceFamily.h"
#include "NetworkInformation.h"
#include "TileUpdater.h"
#include "ToastNotifier.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Corvane::BackgroundTask {

namespace {

using CorvaneApi::Data::TwitchStream;
using Shared::Settings;
using Streams = QList<std::shared_ptr<TwitchStream>>;

// Only the boolean true turns a switch on.
bool IsOn(const QString& key)
{
    // An absent key and a value of another kind both come back as nullopt, so a stored 1 or "true"
    // counts as off.
    return Settings::GetValueAs<bool>(key).value_or(false);
}

void RefreshTile(const Streams& streams)
{
    Platform::TileUpdater& updater = Platform::TileUpdater::CreateTileUpdaterForApplication();
    updater.EnableNotificationQueue(true);
    // Clearing comes first and does not depend on the list, so an empty one (nobody signed in,
    // nobody live) leaves no old channels on the tile.
    updater.Clear();
    int sent = 0;
    for (const auto& stream : streams) {
        // The limit counts tiles sent, not entries seen: with nine entries of which the first is
        // null, the second to the eighth are sent.
        if (sent == LiveTileTask::MaxTiles)
            break;
        if (!stream)
            continue;
        updater.Update(Shared::TwitchTileManager::CreateLiveTileFromVideo(*stream));
        ++sent;
    }
}

void AnnounceFirstChannel(const TwitchStream& first)
{
    // An absent id compares unequal, so the first run announces. Just the last id is kept: if the
    // first channel is A, then B, then A again, A is announced twice.
    if (Settings::GetValueAs<QString>(Settings::NotiStreamKey) == first.Id)
        return;
    Platform::ToastNotifier::CreateToastNotifier().Show(Shared::TwitchTileManager::CreateToastFromVideo(first));
    // Stored after Show, so a toast that throws is tried again by the next run.
    Settings::SetValue(Settings::NotiStreamKey, first.Id);
}

// The id is taken by value because the coroutine needs its own copy across the suspensions.
QCoro::Task<> AnnounceNotifications(QString clientId)
{
    namespace Notifications = CorvaneApi::Gql::Notifications;
    namespace ToastManager = Shared::ToastManager;
    const auto summary = co_await Notifications::GetNotificationSum(clientId);
    if (!summary)
        co_return;
    // With nothing unseen the remembered ids are dropped and the request for the list is spared.
    if (summary->UnseenCount <= 0) {
        Settings::SetValue(Settings::NotiLsKey, QStringLiteral("[]"));
        co_return;
    }
    // A count beyond what 32 bits hold still means "all of them".
    const qint64 unseen = std::min<qint64>(summary->UnseenCount, std::numeric_limits<qint32>::max());
    const auto page = co_await Notifications::GetNotificationsList(clientId, LiveTileTask::NotificationPage,
                                                                   QString(), QStringLiteral("en"));
    if (!page)
        co_return;
    QStringList onPage;
    for (const auto& edge : page->Edges) {
        if (edge.Node)
            onPage.append(edge.Node->Id);
    }
    // Ids of notifications that have left the newest page can never come up again.
    ToastManager::PruneAnnounced(onPage);
    // Read once before the loop to skip known ids cheaply; GenerateToastContent checks each id
    // again in a locked step, which is the check that decides.
    const QStringList announced = ToastManager::Announced();
    qint64 considered = 0;
    for (const auto& edge : page->Edges) {
        if (!edge.Node || edge.Node->IsRead)
            continue;
        // Unread entries count even when already announced. With unseen at 2 and three unread
        // entries, the first compares 0, the second 1, and the third compares 2 and ends the loop.
        if (considered++ == unseen)
            break;
        if (!announced.contains(edge.Node->Id))
            ToastManager::GenerateToastContent(*edge.Node);
    }
}

// The deferral is held by value in the coroutine, as Run has usually returned by the time it is
// completed. UpdateTile swallows what it throws, so Complete is reached after a failed run too.
QCoro::Task<> RunAndComplete(Platform::BackgroundTaskDeferral deferral)
{
    co_await LiveTileTask::UpdateTile();
    deferral.Complete();
}

} // namespace

void LiveTileTask::Run(Platform::BackgroundTaskInstance& taskInstance)
{
    Platform::BackgroundTaskDeferral deferral = taskInstance.GetDeferral();
    if (Platform::NetworkInformation::IsReportedDown()) {
        deferral.Complete();
        return;
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    RunAndComplete(deferral);
}

QCoro::Task<> LiveTileTask::UpdateTile()
{
    try {
        const bool tile = IsOn(Settings::LiveTileKey) && Platform::DeviceFamily() != QLatin1String("Windows.Xbox");
        const bool toasts = IsOn(Settings::NotiKey);
        if (!tile && !toasts)
            co_return;
        // An id that does not decipher becomes an empty text and the run goes on; a missing
        // configuration key throws and ends the run in the catch below.
        const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
        // A stored token that does not decipher is nobody signed in.
        const bool signedIn = CorvaneApi::napis::Authentications::IsAuthed();
        Streams streams;
        if (signedIn)
            streams = co_await CorvaneApi::Gql::Follows::GetLiveChannels(clientId);
        if (tile)
            RefreshTile(streams);
        if (!toasts || !signedIn)
            co_return;
        if (!streams.isEmpty() && streams.first())
            AnnounceFirstChannel(*streams.first());
        co_await AnnounceNotifications(clientId);
    } catch (...) {
        // The run ends here, quietly; the next one starts afresh.
    }
}

} // namespace Corvane::BackgroundTask
