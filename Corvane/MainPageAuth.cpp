// The main page's signed-in state: the user, the side lists, the publish-subscribe connection,
// the whispers, the notification count and the viewer's presence.

#include "MainPage.h"


#include "ApiHelpers.h"
#include "App.h"
#include "Data/Global.h"
#include "DispatcherTimer.h"
#include "Frame.h"
#include "Gql.h"
#include "GqlNotifications.h"
#include "GqlStatus.h"
#include "Helpers/ProfilePictures.h"
#include "UserControls/AccountManagerUC.h"
#include "UserControls/TabMenu.h"
#include "UserControls/WhisperUC.h"
#include "Views/PlayerView.h"
#include "napis/Authentications.h"
#include "napis/PubSub.h"
#include "napis/Users.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace Corvane {

namespace {

using CorvaneApi::SessionStatus;
using CorvaneApi::napis::PubSub;
namespace Topics = CorvaneApi::napis::Models;

// How long the window must stay active before an idle viewer is reported online again.
constexpr std::chrono::milliseconds ActivationDelay { 5000 };

QString ClientId()
{
    // An absent client id becomes an empty string here, so the callers can pass the result on
    // without handling an optional.
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// The presence dot's colours.
QColor OnlineDot()
{
    return QColor(QStringLiteral("greenyellow"));
}

QColor AwayDot()
{
    return QColor(QStringLiteral("darkorange"));
}

QColor OfflineDot()
{
    return QColor(QStringLiteral("gray"));
}

// Reads the window flag at the moment of the call, so a status computed before a wait can be out
// of date after it.
SessionStatus ActiveStatus()
{
    return MainPage::_windowActive ? SessionStatus::Online : SessionStatus::Idle;
}

// What a presence update reports: a viewer who chose to appear offline stays offline, whether
// the window is active or not.
SessionStatus ReportedStatus(const AccountManagerUC* account)
{
    return account && !account->IsOnline() ? SessionStatus::Offline : ActiveStatus();
}

// A reply that names an interval replaces the timer's, so 30 makes the next heartbeat due 30
// seconds from now. Without one, the timer starts again with the interval it already had.
void Rearm(Platform::DispatcherTimer* timer, std::optional<qint32> seconds)
{
    if (seconds)
        timer->SetInterval(std::chrono::seconds(*seconds));
    timer->Start();
}

} // namespace

QCoro::Task<> MainPage::UpdateAuthData()
{
    // Each wait below can outlast the page, so the page is watched through a pointer that turns
    // null when it is destroyed.
    QPointer<MainPage> self(this);
    // A newer call (a sign-in change while this one loads) makes this one stop at its next step.
    const quint64 generation = ++_authGeneration;
    // The null test must come first, because the counter is a member of the page. For example, a
    // first call holds 1; a second raises the counter to 2, and the first then sees 2 != 1 and
    // returns.
    const auto overtaken = [&self, generation] { return !self || self->_authGeneration != generation; };
    try {
        // Read once, so that every later branch of this run follows the same answer even if the
        // sign-in state changes during a wait.
        const bool authed = Global::IsAuthed();
        const QString clientId = ClientId();
        if (authed) {
            _statusIcon->show();
            _authBtns->show();
            auto user = co_await CorvaneApi::napis::Users::GetUser(clientId, QString(), QString());
            if (overtaken())
                co_return;
            // The copy into the page's own field has to come before the move on the next line,
            // which empties the local value.
            _user = user;
            User = std::move(user);
            UpdateUserBindings();
            _userLogoImg->show();
            _followedPanel->show();
            _friendsPanel->show();
            // A viewer who signs in or out while watching stays with the channel and its chat.
            if (!_mainFrame->SourcePageType().Is<PlayerView>())
                _menuLV->SetSelectedIndex(1);
        } else {
            // Nothing of the last account stays: no user, no connection, no heartbeat.
            ClosePubSub();
            // A presence update still waiting for its reply cannot undo this stop, because it
            // tests the sign-in state again before it re-arms the timer.
            _setSessionTimer->Stop();
            User.reset();
            _user.reset();
            UpdateUserBindings();
            _liveItems.clear();
            _friends.clear();
            _authBtns->hide();
            _statusIcon->hide();
            _userLogoImg->hide();
            _followedPanel->hide();
            _friendsPanel->hide();
            if (!_mainFrame->SourcePageType().Is<PlayerView>())
                _menuLV->SetSelectedIndex(0);
        }

        // Loaded with or without a user: the recommended channels are filled in both cases, the
        // followed channels and friends from the reply only when signed in.
        const auto replies = co_await CorvaneApi::Gql::GetFollowedAndRecommendStream(clientId);
        if (overtaken())
            co_return;
        if (authed)
            FillLiveChannels(replies);
        FillRecommended(replies);
        if (authed)
            FillFriends(replies);
        else
            FillOnlineFriends();
        ShowSideItems();
        if (!authed)
            co_return;

        // A reload while still signed in arrives here with the previous connection open, so that
        // one is closed before its pointer is replaced.
        ClosePubSub();
        QPointer<PubSub> pubSub = new PubSub(this);
        _pubSub = pubSub;
        // Connected before the connection is opened, so that no early message is missed.
        connect(pubSub, &PubSub::MsgReceived, this, &MainPage::PubSub_MsgReceived);
        co_await pubSub->InitConnection();
        if (overtaken() || !pubSub)
            co_return;
        const QList<Topics::Topics> topics { Topics::Topics::Precense, Topics::Topics::Whispers,
            Topics::Topics::OnsiteNotifications };
        co_await pubSub->Listen(topics, User->Id, CorvaneApi::napis::Authentications::GetAccessToken());
        if (overtaken())
            co_return;

        // The first update carries no activity and ignores whether the window is active.
        // UpdateSessionStatus below follows with both.
        const SessionStatus first = _accontUc->IsOnline() ? SessionStatus::Online : SessionStatus::Offline;
        const auto seconds
            = co_await CorvaneApi::Gql::Status::SetSessionStatus(App::SessionId, first, clientId, std::nullopt);
        if (overtaken())
            co_return;
        Rearm(_setSessionTimer, seconds);

        _whispersControl->ViewerLogin = User->Login;
        co_await _whispersControl->LoadData();
        if (overtaken())
            co_return;
        co_await UpdateSessionStatus();
        if (overtaken())
            co_return;

        const auto summary = co_await CorvaneApi::Gql::Notifications::GetNotificationSum(clientId);
        if (overtaken())
            co_return;
        if (summary)
            ShowNotificationCount(summary->UnseenCount);
    } catch (...) {
        // The steps after a failure wait for the next sign-in change or arrival.
    }
}

void MainPage::UpdateUserBindings()
{
    const QString name = _user ? _user->DisplayName : QString();
    // The name is shown as rich text, so its special characters are escaped; otherwise a "<" or
    // "&" in it would be read as markup.
    _accBtn->setToolTip(name.isEmpty() ? tr("Account") : QStringLiteral("<qt>%1</qt>").arg(name.toHtmlEscaped()));
    _userLogoImg->setPixmap(
        ProfilePictures::Round(_user ? QUrl(_user->ProfileImageUrl) : QUrl(), name, _userLogoImg->width()));
}

void MainPage::ClosePubSub()
{
    PubSub* pubSub = _pubSub;
    // UpdateAuthData makes the page the parent of its connection, so the parent tells whose it is.
    // The pointer is shared by all pages, and one page must not close another's.
    if (pubSub && pubSub->parent() != this)
        return; // another page's connection
    if (pubSub) {
        // Disconnected first, so closing delivers nothing more to this page. Deletion is left to
        // the event loop because the call may come from one of the connection's own signals.
        pubSub->disconnect(this);
        pubSub->Close();
        pubSub->deleteLater();
    }
    _pubSub = nullptr;
}

// Works without a page object: after the wait it touches only static members, and the timer
// pointer is tested because the timer may be gone by then. A failed request is passed on to the
// caller.
QCoro::Task<> MainPage::UpdateSessionStatus()
{
    if (!Global::IsAuthed())
        co_return;
    const auto seconds = co_await CorvaneApi::Gql::Status::SetSessionStatus(
        App::SessionId, ReportedStatus(_accountPanel), ClientId(), CurrentActivity);
    // A sign-out while the update was on its way keeps the heartbeat stopped.
    if (_setSessionTimer && Global::IsAuthed())
        Rearm(_setSessionTimer, seconds);
}

QCoro::Task<> MainPage::SetSessionTimer_Tick()
{
    QPointer<MainPage> self(this);
    // Stopped until the reply arrives, so a slow request cannot overlap with the next tick, and
    // the interval counts from the reply rather than from the sending.
    _setSessionTimer->Stop();
    if (!Global::IsAuthed())
        co_return;
    try {
        if (_accontUc->IsOnline()) {
            ShowStatus(_windowActive ? OnlineDot() : AwayDot());
            _curerntStatus = _windowActive ? SessionStatus::Online : SessionStatus::Idle;
        } else {
            ShowStatus(OfflineDot());
        }
        // Computed once, so the account panel and the service are given the same status even if
        // the window changes in between.
        const SessionStatus status = ReportedStatus(_accontUc);
        _accontUc->UpdateStatus(status);
        const auto seconds =
            co_await CorvaneApi::Gql::Status::SetSessionStatus(App::SessionId, status, ClientId(), CurrentActivity);
        if (self && Global::IsAuthed())
            Rearm(self->_setSessionTimer, seconds);
    } catch (...) {
        // A heartbeat that failed is sent again at the next one.
        if (self && Global::IsAuthed())
            self->_setSessionTimer->Start();
    }
}

void MainPage::Window_Activated(bool active)
{
    _windowActive = active;
    // Passing the page as context drops the pending call if the page is destroyed within the
    // delay.
    if (active)
        QTimer::singleShot(ActivationDelay, this, [this] { ActivatedLongEnough(); });
}

QCoro::Task<> MainPage::ActivatedLongEnough()
{
    QPointer<MainPage> self(this);
    try {
        // Tested when the delay runs out, not when it starts: a window that is inactive by then, a
        // viewer who chose to appear offline or a sign-out sends nothing.
        if (!_windowActive || _curerntStatus != SessionStatus::Idle || !_accontUc->IsOnline() || !Global::IsAuthed())
            co_return;
        const auto seconds = co_await CorvaneApi::Gql::Status::SetSessionStatus(
            App::SessionId, SessionStatus::Online, ClientId(), CurrentActivity);
        if (!self)
            co_return;
        // Changed only once the request has succeeded. After a failure the status stays idle, so
        // the next activation tries again.
        _curerntStatus = SessionStatus::Online;
        Rearm(_setSessionTimer, seconds);
        ShowStatus(OnlineDot());
        _accontUc->UpdateStatus(SessionStatus::Online);
    } catch (...) {
    }
}

void MainPage::ShowStatus(const QColor& color)
{
    _statusColor = color;
    // The colour is written as a hex name, so dark orange gives "color: #ff8c00;".
    _statusIcon->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

// The argument is ignored and the panel asked instead. Only the dot and the stored status change
// here; the service learns of the choice with the next presence update, which reads the panel
// itself.
void MainPage::AccontUc_OnlineStatusChanged(bool)
{
    try {
        if (!_accontUc->IsOnline()) {
            ShowStatus(OfflineDot());
            _curerntStatus = SessionStatus::Offline;
        } else if (_windowActive) {
            ShowStatus(OnlineDot());
            _curerntStatus = SessionStatus::Online;
        } else {
            ShowStatus(AwayDot());
            _curerntStatus = SessionStatus::Idle;
        }
    } catch (...) {
    }
}

} // namespace Corvane
