/*
 * Builds the account panel once, then shows, hides and refills its parts to match
 * Global::IsAuthed(). Two events drive it: a show of the panel runs Loaded, and AuthChanged runs
 * UpdateAuthData, which asks for the user first and the presence settings second. _inited, _online
 * and _generation are shared between these loads and the toggles: a toggle calls the service only
 * while _inited is true. The panel can be deleted while a coroutine waits, so those that touch it
 * after a co_await hold a QPointer to it and test that before using a member.
 */
#include "AccountManagerUC.h"
#include "Dialogs/DonateDialog.h"
#include "UserControls/AboutUC.h"
#include "UserControls/Dialogs/SettingsDialog.h"

#include "ApiHelpers.h"
#include "App.h"
#include "Data/Global.h"
#include "Helpers/ProfilePictures.h"
#include "ImageEx.h"
#include "GqlStatus.h"
#include "ApplicationView.h"
#include "Frame.h"
#include "MainPage.h"
#include "MessageDialog.h"
#include "Views/ChannelViewParameter.h"
#include "Views/ShellPages.h"
#include "napis/Authentications.h"
#include "napis/Users.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Corvane {

using CorvaneApi::napis::Authentications;
using CorvaneApi::napis::AuthenticationsEvents;

namespace {

// A client id that is not configured becomes an empty string here, so the requests are still made,
// with an empty id.
QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

constexpr int ProfileImageSize = 48;

} // namespace

// The two literals are joined by the compiler, so the space at the end of the first one is what
// separates its last scope from user_subscriptions.
const QString AccountManagerUC::Scopes = QStringLiteral(
    "user_blocks_edit user_blocks_read user_follows_edit user_read chat_login user_push_subscriptions_edit "
    "user_subscriptions");

const QColor AccountManagerUC::OnlineColor = QColor(0x9A, 0xCD, 0x32);  // YellowGreen
const QColor AccountManagerUC::AwayColor = QColor(0xFF, 0x8C, 0x00);    // DarkOrange
const QColor AccountManagerUC::OfflineColor = QColor(0x80, 0x80, 0x80); // Gray

AccountManagerUC::AccountManagerUC(QWidget* parent)
    : QWidget(parent)
{
    // Must come first: the connections below use the button pointers, which have no value until
    // BuildContent has made the widgets.
    BuildContent();
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this](const QUrl& picture) {
        if (_user && QUrl(_user->ProfileImageUrl) == picture)
            ShowProfileImage();
    });
    connect(LogInBtn, &QPushButton::clicked, this, [this] { LogInBtn_Click(); });
    connect(LogOutBtn, &QPushButton::clicked, this, [this] { LogOutBtn_Click(); });
    connect(FriendsBtn, &QPushButton::clicked, this, &AccountManagerUC::FriendsBtn_Click);
    connect(ChannelBtn, &QPushButton::clicked, this, &AccountManagerUC::ChannelBtn_Click);
    // Only the viewer's clicks reach the service; the panel's own setting of a toggle does not.
    connect(OnlineToggle, &QCheckBox::clicked, this, [this] { OnlineToggle_Toggled(); });
    connect(ShareToggle, &QCheckBox::clicked, this, [this] { ShareToggle_Toggled(); });
    // The signal's own flag is ignored. UpdateAuthData asks Global::IsAuthed() itself, so it acts
    // on the state at the moment it runs.
    connect(&Authentications::Events(), &AuthenticationsEvents::AuthChanged, this, [this](bool) { UpdateAuthData(); });
}

AccountManagerUC::~AccountManagerUC() = default;

void AccountManagerUC::BuildContent()
{
    auto* layout = new QVBoxLayout(this);

    LogInPanel = new QWidget(this);
    auto* logIn = new QHBoxLayout(LogInPanel);
    LogInIcon = new QLabel(LogInPanel);
    LogInIcon->setPixmap(QIcon::fromTheme(QStringLiteral("avatar-default")).pixmap(ProfileImageSize / 2));
    LogInBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("system-log-in")), tr("Sign in"), LogInPanel);
    logIn->addWidget(LogInIcon);
    logIn->addWidget(LogInBtn, 1);
    layout->addWidget(LogInPanel);
    SignOutNoteTB = new QLabel(tr("Signed out on this computer, but the service could not be reached to end the "
                                  "session."),
                               this);
    SignOutNoteTB->setWordWrap(true);
    SignOutNoteTB->hide();
    layout->addWidget(SignOutNoteTB);

    LogedInPanel = new QWidget(this);
    auto* logedIn = new QVBoxLayout(LogedInPanel);
    auto* who = new QHBoxLayout();
    ProfileImage = new QLabel(LogedInPanel);
    ProfileImage->setFixedSize(ProfileImageSize, ProfileImageSize);
    DisplayNameTB = new QLabel(LogedInPanel);
    // The name comes from the service. Without this the label would guess the format, and a name
    // that looks like markup would be rendered as rich text.
    DisplayNameTB->setTextFormat(Qt::PlainText);
    who->addWidget(ProfileImage);
    who->addWidget(DisplayNameTB, 1);
    logedIn->addLayout(who);

    auto* presence = new QHBoxLayout();
    StatusRect = new QFrame(LogedInPanel);
    StatusRect->setFixedSize(12, 12);
    // SetStatus colours the square through its palette's Window role, which a child widget paints
    // only when it fills its own background.
    StatusRect->setAutoFillBackground(true);
    StatusTB = new QLabel(LogedInPanel);
    OnlineToggle = new QCheckBox(tr("Online"), LogedInPanel);
    presence->addWidget(StatusRect);
    presence->addWidget(StatusTB, 1);
    presence->addWidget(OnlineToggle);
    logedIn->addLayout(presence);
    ShareToggle = new QCheckBox(tr("Share my activity"), LogedInPanel);
    logedIn->addWidget(ShareToggle);

    ChannelBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("im-user")), tr("My channel"), LogedInPanel);
    FriendsBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("system-users")), tr("Friends"), LogedInPanel);
    logedIn->addWidget(ChannelBtn);
    logedIn->addWidget(FriendsBtn);
    layout->addWidget(LogedInPanel);
    // Settings and donations are there whether or not anyone is signed in.
    SettingsBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("preferences-system")), tr("Settings"), this);
    DonateBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("emblem-favorite")), tr("Donate"), this);
    for (QPushButton* button : {SettingsBtn, DonateBtn})
        layout->addWidget(button);
    connect(SettingsBtn, &QPushButton::clicked, this, &AccountManagerUC::SettingsBtn_Click);
    connect(DonateBtn, &QPushButton::clicked, this, &AccountManagerUC::DonateBtn_Click);

    LogOutBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("system-log-out")), tr("Sign out"), this);
    layout->addWidget(LogOutBtn);

    // The panel starts signed out until the first show runs Loaded. Both calls need finished
    // widgets, and ShowSignedOut uses LogOutBtn, so they stay at the end.
    SetStatus(OfflineColor, tr("Offline"));
    ShowSignedOut();
}

// The dialogs belong to the main window, not to the flyout the panel sits in, which closes.
static QWidget* DialogOwner(QWidget* panel)
{
    QWidget* main = Platform::ApplicationView::GetForCurrentView().Window();
    return main ? main : panel->window();
}

// Each opening makes a new dialog, deleted once it closes; the panel does not wait for it.
void AccountManagerUC::SettingsBtn_Click()
{
    AboutUC::ShowNewDialog(new SettingsDialog(DialogOwner(this)));
}

void AccountManagerUC::DonateBtn_Click()
{
    AboutUC::ShowNewDialog(new Quillet::Dialogs::DonateDialog(DialogOwner(this)));
}

void AccountManagerUC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Loaded();
}

void AccountManagerUC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // isHidden() tells whether the panel itself was switched off by ShowSignedIn. isVisible()
    // would be no use here, since everything inside a hidden parent counts as invisible. Loaded
    // shows the icon and the button again on the next show.
    if (!LogInPanel->isHidden()) {
        LogInIcon->hide();
        LogInBtn->hide();
    }
}

QCoro::Task<> AccountManagerUC::Loaded()
{
    QPointer<AccountManagerUC> self(this);
    try {
        if (Global::IsAuthed()) {
            ShowSignedIn();
            // A finished load is not repeated on later shows. If one is still running, _inited is
            // false and a second load starts; its higher generation makes the first drop its
            // replies.
            if (!_inited)
                co_await UpdateAuthData();
            if (!self)
                co_return;
        } else {
            ShowSignedOut();
            _user.reset();
        }
        if (!LogInPanel->isHidden()) {
            LogInIcon->show();
            LogInBtn->show();
        }
    } catch (const std::exception&) {
        // Loading ends quietly; the panel stays as far as it got.
    }
}

QCoro::Task<> AccountManagerUC::UpdateAuthData()
{
    QPointer<AccountManagerUC> self(this);
    // Every call takes a new number, signed out or not. If load 1 waits for the user and a
    // sign-out arrives as call 2, the reply to load 1 finds 1 != 2 and returns, so the user just
    // forgotten is not put back.
    const quint64 generation = ++_generation;
    try {
        if (!Global::IsAuthed()) {
            // The next sign-in may be somebody else.
            _user.reset();
            DisplayNameTB->clear();
            ShowProfileImage();
            ShowSignedOut();
            LogInIcon->show();
            LogInBtn->show();
            _inited = true;
            co_return;
        }
        // From here until the presence settings have arrived, the toggles send nothing to the
        // service.
        _inited = false;
        // A user already known is kept. After a load that failed at the presence request, the next
        // one therefore repeats only that request.
        if (!_user) {
            CorvaneApi::napis::Models::User user = co_await CorvaneApi::napis::Users::GetUser(clientId(), {}, {});
            // The order of the tests matters: _generation is a member and may be read only once
            // self has shown that the panel still exists.
            if (!self || generation != _generation)
                co_return;
            _user = user;
            DisplayNameTB->setText(_user->DisplayName);
            ShowProfileImage();
        }
        const auto status = co_await CorvaneApi::Gql::Status::GetStatus(clientId());
        // A reply without settings ends the load like a failed one: _inited stays false, so the
        // next show of a signed-in panel tries again.
        if (!self || generation != _generation || !status || !status->Settings)
            co_return;
        _online = status->Settings->IsVisible();
        // setChecked raises toggled but not clicked, and the handlers listen to clicked, so
        // filling in the boxes does not send the values back to the service.
        OnlineToggle->setChecked(_online);
        ShowPresence(_online);
        emit OnlineStatusChanged(_online);
        ShareToggle->setChecked(status->Settings->IsSharingActivity);
        ShowSignedIn();
        _inited = true;
    } catch (const std::exception&) {
        // A failed user or presence request ends the load quietly.
    }
}

// Changes only the square and its text. Idle, for example, gives the orange square and "Away"
// while OnlineToggle stays ticked and IsOnline() keeps its value, because being away is not the
// viewer's choice.
void AccountManagerUC::UpdateStatus(CorvaneApi::SessionStatus status)
{
    switch (status) {
    case CorvaneApi::SessionStatus::Online:
        SetStatus(OnlineColor, tr("Online"));
        break;
    case CorvaneApi::SessionStatus::Idle:
        SetStatus(AwayColor, tr("Away"));
        break;
    default:
        break;
    }
}

QCoro::Task<> AccountManagerUC::LogInBtn_Click()
{
    QPointer<AccountManagerUC> self(this);
    try {
        co_await SignIn();
    } catch (const std::exception&) {
        // A cancelled or refused sign-in leaves the panel as it was.
    }
    if (!self)
        co_return;
    // The panel is set from the actual sign-in state, not from how SignIn ended, so success,
    // cancellation and failure share this path.
    if (Global::IsAuthed())
        ShowSignedIn();
    else
        ShowSignedOut();
}

// Picks one of three ways: the native login when the settings ask for it, else the WebSignIn hook
// when one is set, else Authenticate with secret and scopes. Missing settings count as not native.
// Exceptions pass through to LogInBtn_Click, which catches them.
QCoro::Task<> AccountManagerUC::SignIn()
{
    const std::shared_ptr<AppSettings> settings = App::AppSettings;
    if (settings && settings->NativeLogin) {
        co_await Authentications::Authenticate(clientId());
        co_return;
    }
    const QString secret = Shared::ApiHelpers::ClientSecret().value_or(QString());
    if (WebSignIn)
        co_await WebSignIn(clientId(), secret, Scopes);
    else
        co_await Authentications::Authenticate(clientId(), secret, Scopes);
}

QCoro::Task<> AccountManagerUC::LogOutBtn_Click()
{
    QPointer<AccountManagerUC> self(this);
    Platform::MessageDialog dialog(tr("Are you sure to log out?"), tr("Confirmation"), window());
    dialog.Commands().append({tr("Yes"), 0});
    dialog.Commands().append({tr("No"), 1});
    dialog.SetCancelCommandIndex(1);
    const std::optional<Platform::UICommand> chosen = co_await dialog.ShowAsync();
    // Only an explicit "Yes", the command with id 0, goes on. A dialog closed without a choice
    // gives no command and counts as "No".
    if (!self || !chosen || chosen->Id != 0)
        co_return;
    // Forgets the token even when the service cannot be reached; the panel follows AuthChanged.
    const bool told = co_await Authentications::SignOut(clientId());
    // The note outlives the switch to the signed-out panel because ShowSignedOut leaves it alone.
    // ShowSignedIn hides it at the next sign-in.
    if (self)
        SignOutNoteTB->setVisible(!told);
}

QCoro::Task<> AccountManagerUC::OnlineToggle_Toggled()
{
    // Before a load has finished there is no confirmed state to change, so the click only
    // announces the last known value again.
    if (!_inited) {
        emit OnlineStatusChanged(_online);
        co_return;
    }
    QPointer<AccountManagerUC> self(this);
    const bool online = OnlineToggle->isChecked();
    ShareToggle->setVisible(online);
    // Keeps a second click from starting another request while this one runs. Each path that finds
    // the panel still alive must enable the box again.
    OnlineToggle->setEnabled(false);
    try {
        co_await CorvaneApi::Gql::Status::SetOnlineStatus(online, clientId());
        if (!self)
            co_return;
        // _online moves only after the service has accepted the choice, which lets the failure
        // path restore from it. With _online true, unticking hides ShareToggle at once; if the
        // request fails, the box is ticked again and ShowPresence(true) brings ShareToggle back.
        _online = online;
        ShowPresence(_online);
        OnlineToggle->setEnabled(true);
        emit OnlineStatusChanged(_online);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        // The service kept the old choice: so does the panel.
        OnlineToggle->setChecked(_online);
        ShowPresence(_online);
        OnlineToggle->setEnabled(true);
    }
}

QCoro::Task<> AccountManagerUC::ShareToggle_Toggled()
{
    if (!_inited)
        co_return;
    QPointer<AccountManagerUC> self(this);
    const bool share = ShareToggle->isChecked();
    ShareToggle->setEnabled(false);
    try {
        co_await CorvaneApi::Gql::Status::SetShareActivity(share, clientId());
        if (!self)
            co_return;
    } catch (const std::exception&) {
        if (!self)
            co_return;
        // No field keeps the confirmed sharing choice. The click flipped the box, so the opposite
        // of what was sent is what it showed before.
        ShareToggle->setChecked(!share);
    }
    ShareToggle->setEnabled(true);
}

// Runs again when ImageEx reports the user's picture address as loaded, so it has to stay
// repeatable. Without a user it empties the label, which keeps the last viewer's picture from
// staying after a sign-out.
void AccountManagerUC::ShowProfileImage()
{
    if (!_user) {
        ProfileImage->clear();
        return;
    }
    ProfileImage->setPixmap(ProfilePictures::Round(QUrl(_user->ProfileImageUrl), _user->DisplayName, ProfileImageSize));
}

void AccountManagerUC::ShowSignedIn()
{
    LogInPanel->hide();
    SignOutNoteTB->hide();
    LogedInPanel->show();
    LogOutBtn->show();
}

void AccountManagerUC::ShowSignedOut()
{
    LogedInPanel->hide();
    LogOutBtn->hide();
    LogInPanel->show();
}

void AccountManagerUC::ShowPresence(bool online)
{
    if (online)
        SetStatus(OnlineColor, tr("Online"));
    else
        SetStatus(OfflineColor, tr("Offline"));
    ShareToggle->setVisible(online);
}

void AccountManagerUC::SetStatus(const QColor& color, const QString& text)
{
    QPalette palette = StatusRect->palette();
    palette.setColor(QPalette::Window, color);
    StatusRect->setPalette(palette);
    StatusTB->setText(text);
}

// Both open through the shell's frame; a page the program has not registered opens nothing.
void AccountManagerUC::FriendsBtn_Click()
{
    if (MainPage::MFrame && ShellPages::Friends.IsValid())
        MainPage::MFrame->Navigate(ShellPages::Friends);
}

void AccountManagerUC::ChannelBtn_Click()
{
    // The page is opened by login name, so a click does nothing until UpdateAuthData has stored a
    // user whose login is not empty.
    if (MainPage::MFrame && ShellPages::Channel.IsValid() && _user && !_user->Login.isEmpty())
        MainPage::MFrame->Navigate(ShellPages::Channel, QVariant::fromValue(ChannelViewParameter { _user->Login }));
}

} // namespace Corvane
