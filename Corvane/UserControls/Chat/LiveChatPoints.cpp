#include "UserControls/Chat/LiveChat.h"

#include "ApiHelpers.h"
#include "GqlChannels.h"
#include "Helpers/StringHelpers.h"
#include "Helpers/TaskClock.h"
#include "Settings.h"
#include "UserControls/Chat/PointsUC.h"
#include "ViewModels/CommunityVM.h"

#include <QPointer>

#include <chrono>

namespace Corvane {

namespace {

using namespace std::chrono_literals;
using CorvaneApi::napis::Models::Claim;

constexpr auto GainGap = 100ms;
constexpr auto GainShown = 3000ms;
constexpr auto ClaimRetest = 1000ms;
constexpr auto AutoClaimDelay = 1000ms;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// The claim the channel-points context offers, or none.
std::optional<Claim> OfferedIn(const CorvaneApi::GplData::Models::CommunityPoints& points)
{
    if (!points.AvailableClaim.is_object())
        return std::nullopt;
    Claim claim = CorvaneApi::Json::FromJson<Claim>(points.AvailableClaim);
    if (claim.Id.isEmpty())
        return std::nullopt;
    return claim;
}

} // namespace

QCoro::Task<> LiveChat::LoadPoints(std::shared_ptr<UserNode> channel, quint64 generation)
{
    QPointer<LiveChat> self(this);
    std::shared_ptr<CorvaneApi::GplData::Models::CommunityNode> reply;
    try {
        reply = co_await CorvaneApi::Gql::Channels::GetChannelPoints(channel->Login, ClientId());
    } catch (...) {
        // The points keep what they showed; the chat goes on without them.
        co_return;
    }
    if (!self || generation != _loadGeneration || !reply)
        co_return;
    // A claim belongs to its channel: it is not offered in another one.
    if (_claim && _claim->ChannelId != channel->Id && !_claim->ChannelId.isEmpty())
        _claim.reset();
    // The view model first, so that a gain or a claim shown from now on finds it.
    auto* previous = _community;
    _community = new CommunityVM(reply, this);
    _pointsUC->Bind(_community);
    if (previous)
        previous->deleteLater();
    const auto* points = reply->Channel && reply->Channel->Self ? reply->Channel->Self->CommunityPoints.get() : nullptr;
    if (!points)
        co_return;
    std::optional<Claim> offered = OfferedIn(*points);
    if (offered) {
        offered->ChannelId = channel->Id;
        // Not awaited: the claim's waits never hold up the chat load.
        ShowClaimBtn(*offered);
    } else {
        _claim.reset();
        _pointsUC->SetClaimVisible(false);
    }
}

QCoro::Task<> LiveChat::UpdatePts(qint64 newValue, qint64 change)
{
    _ptsGainQueue.append({ newValue, change });
    if (!_queueStart)
        co_await StartQueue();
}

QCoro::Task<> LiveChat::StartQueue()
{
    QPointer<LiveChat> self(this);
    _queueStart = true;
    while (!_ptsGainQueue.isEmpty()) {
        if (_claim)
            _pointsUC->SetClaimVisible(false);
        const QPair<qint64, qint64> gain = _ptsGainQueue.front();
        _pointsUC->HideGain();
        co_await TaskClock::Delay(GainGap);
        if (!self)
            co_return;
        _pointsUC->SetBalanceText(StringHelpers::FormatPriceValue(gain.first));
        // A gain before the points are loaded is shown, with nothing to store it in.
        if (_community) {
            _community->SetBalance(gain.first);
            _community->UpdateProperties();
        }
        _pointsUC->ShowGain(QStringLiteral("+%1").arg(QString::number(gain.second)));
        if (!_ptsGainQueue.isEmpty())
            _ptsGainQueue.removeFirst();
        co_await TaskClock::Delay(GainShown);
        if (!self)
            co_return;
        _pointsUC->HideGain();
        if (_claim)
            _pointsUC->SetClaimVisible(true);
    }
    _queueStart = false;
}

QCoro::Task<> LiveChat::ShowClaimBtn(Claim claim)
{
    QPointer<LiveChat> self(this);
    _claim = claim;
    while (_queueStart) {
        co_await TaskClock::Delay(ClaimRetest);
        if (!self)
            co_return;
    }
    // Claimed or replaced meanwhile: the newer state holds.
    if (!_claim || _claim->Id != claim.Id)
        co_return;
    _pointsUC->SetClaimVisible(true);
    if (!Shared::Settings::GetValueAs<bool>(Shared::Settings::AutoClaimKey).value_or(false))
        co_return;
    co_await TaskClock::Delay(AutoClaimDelay);
    if (!self)
        co_return;
    co_await ClaimPts();
}

QCoro::Task<bool> LiveChat::ClaimPts()
{
    QPointer<LiveChat> self(this);
    if (!_claim || !_channel || _claiming)
        co_return false;
    const Claim claim = *_claim;
    const QString channelId = _channel->Id;
    _claiming = true;
    bool claimed = false;
    try {
        co_await CorvaneApi::Gql::Channels::ClaimPts(channelId, claim.Id, ClientId());
        claimed = true;
    } catch (...) {
    }
    if (!self)
        co_return claimed;
    _claiming = false;
    if (!claimed) {
        // The button stays, so the viewer can try again.
        SetStatus(tr("The bonus could not be claimed."));
        co_return false;
    }
    if (_claim && _claim->Id == claim.Id) {
        _claim.reset();
        _pointsUC->SetClaimVisible(false);
    }
    co_return true;
}

QCoro::Task<> LiveChat::ClaimBtn_Click()
{
    co_await ClaimPts();
}

} // namespace Corvane
