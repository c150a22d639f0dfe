/*
 * Drives the account panel through sign-in, sign-out and the presence and sharing toggles against
 * local fake services. PanelBench supplies the login and GraphQL servers, and the web sign-in is
 * replaced through a static hook that records its arguments. Most signed-in tests begin with
 * ShowSignedIn, which stores a token, sets the reply, shows the panel and waits for its first
 * OnlineStatusChanged signal. From there a test clicks a widget, waits for the visible effect and
 * then checks the requests that were sent. Static hooks and settings outlive a test, so they are
 * reset at the end.
 */
#include "UserControls/AccountManagerUC.h"

#include "PanelBench.h"

#include "App.h"
#include "ApiHelpers.h"
#include "Data/Global.h"
#include "NativeAuthDialog.h"
#include "Frame.h"
#include "MainPage.h"
#include "Page.h"
#include "Views/ChannelViewParameter.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Corvane::AccountManagerUC;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeLoginService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::WaitUntil;

// Upper limit for things that are expected to happen; such waits end as soon as their condition
// holds. The short pauses further down have their own small limits because they always run to the
// end.
constexpr int Timeout = 10000;

// Builds the reply to UserMenuCurrentUser. In the JSON library a braced list of pairs that each
// start with a string becomes an object, so the nesting of the braces is the nesting of the reply.
nlohmann::ordered_json statusReply(const char* visibility, bool sharing)
{
    return {{"data",
             {{"currentUser",
               {{"id", "100"},
                {"settings", {{"isSharingActivity", sharing}, {"visibility", visibility}, {"__typename", "UserSettings"}}},
                {"__typename", "User"}}}}}};
}

QColor statusColor(const AccountManagerUC& panel)
{
    return panel.StatusRect->palette().color(QPalette::Window);
}

// Finds a dialog the panel opened by itself, for which the test holds no pointer. Hidden windows
// are skipped, so a dialog that is closed but not yet deleted does not count.
template <class T>
T* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The web sign-in of these tests: it records its arguments and signs in with the credential
// login of the stand-in, which stores a token and announces it as a real sign-in does.
struct WebCall {
    QString clientId;
    QString clientSecret;
    QString scopes;
};
// Empty until the web sign-in is started, which lets a test also prove that it was not.
std::optional<WebCall> webCall;
bool webSignInFails = false;

// The strings are taken by value because a coroutine can outlive the caller's arguments. The call
// is recorded before the failure is thrown, so the failing test can still see that the sign-in was
// attempted.
QCoro::Task<QString> recordingWebSignIn(QString clientId, QString clientSecret, QString scopes)
{
    webCall = WebCall{clientId, clientSecret, scopes};
    if (webSignInFails)
        throw std::runtime_error("Cannot authenticate");
    CorvaneApi::napis::Models::LoginRequest request;
    request.Username = FakeLoginService::Login;
    request.Password = FakeLoginService::Password;
    request.ClientId = clientId;
    co_return co_await Authentications::Authenticate(request);
}

class AccountManagerUCTest : public ::testing::Test {
protected:
    // The hook and the recorder are static and may hold values from an earlier test. The panel is
    // already constructed at this point but not yet shown, so the signal is connected before any
    // loading.
    void SetUp() override
    {
        webCall.reset();
        webSignInFails = false;
        AccountManagerUC::WebSignIn = &recordingWebSignIn;
        QObject::connect(&panel, &AccountManagerUC::OnlineStatusChanged, &panel,
                         [this](bool online) { onlineEvents.append(online); });
    }

    // Also closes dialogs that are still open, for instance after a failed ASSERT ended the test
    // early; otherwise the next test could find them with visibleTopLevel.
    void TearDown() override
    {
        AccountManagerUC::WebSignIn = nullptr;
        Corvane::App::AppSettings.reset();
        if (auto* dialog = visibleTopLevel<QMessageBox>())
            dialog->reject();
        if (auto* dialog = visibleTopLevel<CorvaneApi::NativeAuthDialog>())
            dialog->CloseBtn->click();
    }

    // Uses isHidden, which reports the state of the widget itself, so the answer does not depend
    // on whether the panel around it is on screen.
    bool SignedInLook() const
    {
        return panel.LogInPanel->isHidden() && !panel.LogedInPanel->isHidden() && !panel.LogOutBtn->isHidden();
    }

    bool SignedOutLook() const
    {
        return !panel.LogInPanel->isHidden() && !panel.LogInBtn->isHidden() && panel.LogedInPanel->isHidden()
               && panel.LogOutBtn->isHidden();
    }

    // Shows the panel for a signed-in viewer with this presence and waits for it to load.
    void ShowSignedIn(const char* visibility = "ONLINE", bool sharing = true)
    {
        // Token and reply have to be in place before show(), because showing the panel is what
        // starts the load.
        bench.StoreToken(QStringLiteral("viewer-token"));
        bench.gql.AnswerJson("UserMenuCurrentUser", statusReply(visibility, sharing));
        panel.show();
        ASSERT_TRUE(WaitUntil([&] { return !onlineEvents.isEmpty(); }, Timeout));
        // Drops the signal caused by loading, so that tests see only the changes they make
        // themselves.
        onlineEvents.clear();
    }

    // The condition stores the box it finds, so a timeout leaves a null pointer, which the callers
    // check before using it.
    QMessageBox* WaitForConfirmation()
    {
        QMessageBox* box = nullptr;
        WaitUntil([&] { return (box = visibleTopLevel<QMessageBox>()) != nullptr; }, Timeout);
        return box;
    }

    // Compares the whole label; when no button matches, nothing is clicked and the caller's next
    // wait fails.
    static void Click(QMessageBox* box, const QString& label)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == label)
                button->click();
        }
    }

    // Looks at the requests to the login server, which are kept apart from the GraphQL operations.
    bool RevokeSent() const
    {
        for (const auto& request : bench.server.Requests()) {
            if (request.path == "/oauth2/revoke")
                return true;
        }
        return false;
    }

    // Declared before the panel, so the fake services are ready when the panel is constructed and
    // are still there while it is destroyed.
    PanelBench bench;
    AccountManagerUC panel;
    QList<bool> onlineEvents;
};

TEST_F(AccountManagerUCTest, SignedInPanelShowsTheViewerAndThePresence)
{
    ShowSignedIn();
    EXPECT_TRUE(SignedInLook());
    EXPECT_EQ(panel.DisplayNameTB->text(), "Viewer");
    EXPECT_TRUE(panel.IsOnline());
    EXPECT_TRUE(panel.OnlineToggle->isChecked());
    EXPECT_EQ(panel.StatusTB->text(), "Online");
    EXPECT_EQ(statusColor(panel), AccountManagerUC::OnlineColor);
    EXPECT_TRUE(panel.ShareToggle->isChecked());
    EXPECT_FALSE(panel.ShareToggle->isHidden());
    // The picture is loaded separately from the name and the presence, so it gets its own wait.
    EXPECT_TRUE(WaitUntil([&] { return !panel.ProfileImage->pixmap().isNull(); }, Timeout));
    // Loading sets the toggles without sending anything back.
    EXPECT_TRUE(bench.Operations("TopNav_User_UpdateVisibility").isEmpty());
    EXPECT_TRUE(bench.Operations("UserMenuUpdateIsSharingActivity").isEmpty());
}

TEST_F(AccountManagerUCTest, FriendsAndChannelButtonsOpenTheirPages)
{
    using Corvane::ShellPages;
    ShowSignedIn();
    EXPECT_FALSE(panel.FriendsBtn->isHidden());
    EXPECT_FALSE(panel.ChannelBtn->isHidden());
    EXPECT_FALSE(panel.SettingsBtn->isHidden());
    EXPECT_FALSE(panel.DonateBtn->isHidden());

    Platform::Frame frame;
    Corvane::MainPage::MFrame = &frame;
    // Both pages are given the same plain page type. The type alone therefore cannot tell them
    // apart, and the parameter does: none for friends, the viewer's login for the channel.
    ShellPages::Friends = ShellPages::Channel = Platform::PageType::Of<Platform::Page>();
    panel.FriendsBtn->click();
    EXPECT_EQ(frame.BackStackDepth(), 0);
    EXPECT_TRUE(frame.SourcePageType() == ShellPages::Friends);
    EXPECT_FALSE(frame.CurrentParameter().isValid());
    panel.ChannelBtn->click();
    EXPECT_EQ(frame.CurrentParameter().value<Corvane::ChannelViewParameter>().Login, "viewer")
        << "the viewer's own channel";
    // These are static, and the frame is a local object, so the pointer must not remain after the
    // test.
    ShellPages::Friends = ShellPages::Channel = {};
    Corvane::MainPage::MFrame = nullptr;
}

TEST_F(AccountManagerUCTest, SignedOutPanelOffersSignInAndAsksNothing)
{
    panel.show();
    EXPECT_TRUE(SignedOutLook());
    // Hiding the panel also hides the sign-in button itself, so the second show() has to bring it
    // back.
    panel.hide();
    EXPECT_TRUE(panel.LogInBtn->isHidden());
    panel.show();
    EXPECT_TRUE(SignedOutLook());
    // The condition never holds, so this is a plain pause that gives an unwanted request time to
    // arrive.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(bench.gql.Server().Requests().isEmpty());
}

// One reply and the presence expected from it. The name becomes part of the test name, so it must
// be unique and made of letters and digits.
struct PresenceCase {
    const char* name;
    const char* visibility;
    bool sharing;
    bool online;
};

class PresenceTest : public AccountManagerUCTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceTest, PresenceSettingsSetBothToggles)
{
    const PresenceCase& c = GetParam();
    // The opposite of what the service says, so the load has to move the toggle either way.
    panel.ShareToggle->setChecked(!c.sharing);
    ShowSignedIn(c.visibility, c.sharing);
    EXPECT_EQ(panel.IsOnline(), c.online);
    EXPECT_EQ(panel.OnlineToggle->isChecked(), c.online);
    EXPECT_EQ(panel.StatusTB->text(), c.online ? "Online" : "Offline");
    EXPECT_EQ(statusColor(panel), c.online ? AccountManagerUC::OnlineColor : AccountManagerUC::OfflineColor);
    EXPECT_EQ(panel.ShareToggle->isHidden(), !c.online);
    EXPECT_EQ(panel.ShareToggle->isChecked(), c.sharing);
}

// The comparison with "ONLINE" is case-sensitive: "online" with sharing on gives an offline panel
// whose sharing toggle is hidden but still checked.
INSTANTIATE_TEST_SUITE_P(Cases, PresenceTest,
                         ::testing::Values(PresenceCase{"OnlineSharing", "ONLINE", true, true},
                                           PresenceCase{"OnlineNotSharing", "ONLINE", false, true},
                                           PresenceCase{"LowerCaseIsNotOnline", "online", true, false},
                                           PresenceCase{"Offline", "OFFLINE", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountManagerUCTest, CredentialSignInWhenTheFeatureDocumentAsksForIt)
{
    Corvane::App::AppSettings = std::make_shared<Corvane::AppSettings>();
    Corvane::App::AppSettings->NativeLogin = true;
    bench.gql.AnswerJson("UserMenuCurrentUser", statusReply("ONLINE", false));
    panel.show();
    panel.LogInBtn->click();

    CorvaneApi::NativeAuthDialog* dialog = nullptr;
    // The dialog opens after click() has returned, so it has to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return (dialog = visibleTopLevel<CorvaneApi::NativeAuthDialog>()) != nullptr; },
                          Timeout));
    dialog->UserTB->setText(FakeLoginService::Login);
    dialog->PassTB->setText(FakeLoginService::Password);
    dialog->SignInBtn->click();

    // Waits for the signal and the look together, so the checks below do not depend on which of
    // them comes first.
    ASSERT_TRUE(WaitUntil([&] { return !onlineEvents.isEmpty() && SignedInLook(); }, Timeout));
    EXPECT_EQ(Authentications::GetAccessToken(), FakeLoginService::IssuedToken);
    EXPECT_EQ(panel.DisplayNameTB->text(), "Viewer");
    EXPECT_FALSE(webCall) << "the web sign-in was started as well";
}

// True provides a settings document with NativeLogin off; false leaves the settings empty, as
// TearDown does after each test. Both must lead to the web sign-in.
class WebSignInChoiceTest : public AccountManagerUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WebSignInChoiceTest, WebSignInWithTheSevenScopesOtherwise)
{
    // A document that says so, or none at all (it could not be fetched).
    if (GetParam()) {
        Corvane::App::AppSettings = std::make_shared<Corvane::AppSettings>();
        Corvane::App::AppSettings->NativeLogin = false;
    }
    bench.gql.AnswerJson("UserMenuCurrentUser", statusReply("ONLINE", false));
    panel.show();
    panel.LogInBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return !onlineEvents.isEmpty() && SignedInLook(); }, Timeout));
    ASSERT_TRUE(webCall);
    EXPECT_EQ(webCall->clientId, Corvane::Shared::ApiHelpers::ClientID());
    EXPECT_EQ(webCall->clientSecret, Corvane::Shared::ApiHelpers::ClientSecret());
    // The two literals join into one string with single spaces between the seven scopes. The
    // comparison is exact, so changing their order fails too.
    EXPECT_EQ(webCall->scopes, "user_blocks_edit user_blocks_read user_follows_edit user_read chat_login "
                               "user_push_subscriptions_edit user_subscriptions");
    EXPECT_EQ(visibleTopLevel<CorvaneApi::NativeAuthDialog>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebSignInChoiceTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DocumentSaysWeb" : "NoDocument"; });

TEST_F(AccountManagerUCTest, FailedSignInLeavesThePanelSignedOut)
{
    webSignInFails = true;
    panel.show();
    panel.LogInBtn->click();
    // Waits for the attempt to begin, then pauses so that the failure can reach the panel.
    // Checking at once would prove little, as the panel is signed out before the click as well.
    ASSERT_TRUE(WaitUntil([&] { return webCall.has_value(); }, Timeout));
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(SignedOutLook());
    EXPECT_FALSE(Corvane::Global::IsAuthed());
}

TEST_F(AccountManagerUCTest, SignOutAsksFirstAndYesSignsOut)
{
    ShowSignedIn();
    panel.LogOutBtn->click();
    QMessageBox* box = WaitForConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Confirmation");
    EXPECT_EQ(box->text(), "Are you sure to log out?");
    // Labels are collected and checked by content, so the order of the buttons does not matter.
    QStringList labels;
    for (QAbstractButton* button : box->buttons())
        labels.append(button->text());
    EXPECT_TRUE(labels.contains("Yes") && labels.contains("No")) << labels.join(",").toStdString();
    Click(box, "Yes");

    ASSERT_TRUE(WaitUntil([&] { return SignedOutLook(); }, Timeout));
    EXPECT_FALSE(Corvane::Global::IsAuthed());
    EXPECT_TRUE(RevokeSent());
    EXPECT_TRUE(panel.SignOutNoteTB->isHidden());
}

// True presses "No"; false rejects the box without pressing a button. Neither may count as
// consent.
class SignOutDeclinedTest : public AccountManagerUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignOutDeclinedTest, NoOrClosingKeepsTheSignIn)
{
    ShowSignedIn();
    panel.LogOutBtn->click();
    QMessageBox* box = WaitForConfirmation();
    ASSERT_NE(box, nullptr);
    if (GetParam())
        Click(box, "No");
    else
        box->reject();
    ASSERT_TRUE(WaitUntil([] { return visibleTopLevel<QMessageBox>() == nullptr; }, Timeout));
    // A sign-out started by mistake would take a moment to show, so the token and the requests are
    // checked after a pause.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(Authentications::GetAccessToken(), "viewer-token");
    EXPECT_TRUE(SignedInLook());
    EXPECT_FALSE(RevokeSent());
}

INSTANTIATE_TEST_SUITE_P(Cases, SignOutDeclinedTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "No" : "Closed"; });

TEST_F(AccountManagerUCTest, SignOutWithoutTheServiceStillForgetsTheToken)
{
    ShowSignedIn();
    // The routes are replaced after the panel has loaded, so the dropped connections affect the
    // sign-out alone. The token must be gone locally even though the service never confirmed it.
    bench.server.Route("GET", "/oauth2/validate", [](const auto&) { return FakeResponse::Disconnect(); });
    bench.server.Route("POST", "/oauth2/revoke", [](const auto&) { return FakeResponse::Disconnect(); });
    panel.LogOutBtn->click();
    QMessageBox* box = WaitForConfirmation();
    ASSERT_NE(box, nullptr);
    Click(box, "Yes");
    ASSERT_TRUE(WaitUntil([&] { return SignedOutLook(); }, Timeout));
    EXPECT_FALSE(Authentications::GetAccessToken());
    EXPECT_TRUE(WaitUntil([&] { return !panel.SignOutNoteTB->isHidden(); }, Timeout)) << "the viewer is told";
}

TEST_F(AccountManagerUCTest, NextSignInShowsTheNewViewer)
{
    ShowSignedIn();
    // Signs out behind the panel's back, without its button, so the panel has to follow the
    // announcement of the change.
    CorvaneTest::Run(Authentications::SignOut(Corvane::Shared::ApiHelpers::ClientID().value_or(QString())));
    ASSERT_TRUE(WaitUntil([&] { return SignedOutLook(); }, Timeout));
    // The new user is set before signing in again; a panel that kept the earlier viewer would
    // still show "Viewer".
    bench.AnswerUser("777", "other", "Other");
    CorvaneApi::napis::Models::LoginRequest request;
    request.Username = FakeLoginService::Login;
    request.Password = FakeLoginService::Password;
    CorvaneTest::Run(Authentications::Authenticate(request));
    // The look can change before the new name has loaded, so both are part of one condition.
    EXPECT_TRUE(WaitUntil([&] { return SignedInLook() && panel.DisplayNameTB->text() == "Other"; }, Timeout))
        << panel.DisplayNameTB->text().toStdString();
}

// Runs the same click against a service that accepts the change and one that refuses it. Sharing
// is hidden at once in both cases, but after a refusal it has to come back.
class OnlineToggleTest : public AccountManagerUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OnlineToggleTest, SwitchingOffIsShownOnlyOnceTheServiceAgrees)
{
    const bool accepted = GetParam();
    ShowSignedIn();
    if (accepted)
        bench.gql.AnswerFixture("TopNav_User_UpdateVisibility");
    else
        bench.Refuse("TopNav_User_UpdateVisibility");

    panel.OnlineToggle->click();
    EXPECT_TRUE(panel.ShareToggle->isHidden()) << "the sharing toggle goes at once";
    // The toggle is disabled while the request is under way, so being enabled again marks the end
    // of the exchange, whatever its outcome.
    ASSERT_TRUE(WaitUntil([&] { return panel.OnlineToggle->isEnabled(); }, Timeout));

    const auto sent = bench.Operations("TopNav_User_UpdateVisibility");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["variables"]["input"]["visibility"], "OFFLINE");
    if (accepted) {
        // Exactly one signal, carrying false; a second one or an early true would fail.
        EXPECT_EQ(onlineEvents, QList<bool>{false});
        EXPECT_FALSE(panel.IsOnline());
        EXPECT_FALSE(panel.OnlineToggle->isChecked());
        EXPECT_EQ(panel.StatusTB->text(), "Offline");
        EXPECT_EQ(statusColor(panel), AccountManagerUC::OfflineColor);
        EXPECT_TRUE(panel.ShareToggle->isHidden());
    } else {
        EXPECT_TRUE(onlineEvents.isEmpty());
        EXPECT_TRUE(panel.IsOnline());
        EXPECT_TRUE(panel.OnlineToggle->isChecked()) << "a refused change puts the toggle back";
        EXPECT_EQ(panel.StatusTB->text(), "Online");
        EXPECT_EQ(statusColor(panel), AccountManagerUC::OnlineColor);
        EXPECT_FALSE(panel.ShareToggle->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineToggleTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Accepted" : "Refused"; });

// Unlike the presence test, no OnlineStatusChanged signal may follow, whether the change is
// accepted or refused.
class ShareToggleTest : public AccountManagerUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShareToggleTest, SwitchingSharingOffKeepsOrPutsBack)
{
    const bool accepted = GetParam();
    ShowSignedIn("ONLINE", true);
    if (accepted)
        bench.gql.AnswerFixture("UserMenuUpdateIsSharingActivity");
    else
        bench.Refuse("UserMenuUpdateIsSharingActivity");

    panel.ShareToggle->click();
    ASSERT_TRUE(WaitUntil([&] { return panel.ShareToggle->isEnabled(); }, Timeout));
    const auto sent = bench.Operations("UserMenuUpdateIsSharingActivity");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["variables"]["input"]["isSharingActivity"], false);
    // Starts checked and is clicked off: accepted leaves it unchecked, refused checks it again,
    // hence the negation.
    EXPECT_EQ(panel.ShareToggle->isChecked(), !accepted);
    EXPECT_TRUE(onlineEvents.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareToggleTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Accepted" : "Refused"; });

// Calls UpdateStatus directly, with no service involved. Offline is sent while "Away" is showing,
// so an ignored status can be told from one that sets "Online" or "Offline".
TEST_F(AccountManagerUCTest, StatusFromTheMainPage)
{
    ShowSignedIn();
    panel.UpdateStatus(CorvaneApi::SessionStatus::Idle);
    EXPECT_EQ(panel.StatusTB->text(), "Away");
    EXPECT_EQ(statusColor(panel), AccountManagerUC::AwayColor);
    panel.UpdateStatus(CorvaneApi::SessionStatus::Offline);
    EXPECT_EQ(panel.StatusTB->text(), "Away") << "other statuses change nothing";
    panel.UpdateStatus(CorvaneApi::SessionStatus::Online);
    EXPECT_EQ(panel.StatusTB->text(), "Online");
    EXPECT_EQ(statusColor(panel), AccountManagerUC::OnlineColor);
}

} // namespace
