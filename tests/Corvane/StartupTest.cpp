/*
 * Drives the application's start-up from outside: the tests launch or activate an App, or call its
 * settings step directly, against a local HTTP server, then inspect the root frame, the window,
 * the stored token and the ad switches. A start-up mixes work that is waited for, such as the
 * feature document, with a token check that runs on its own, so some results are read at once and
 * others are polled. Configuration, local settings, the ad helper and the event objects are static
 * and outlive an App, so the fixture prepares them before a test and undoes its overrides
 * afterwards. Routes, tokens and time limits have to be set before the launch that uses them.
 */
#include "App.h"
#include "MainPage.h"
#include "Views/PlayerView.h"

#include "AdsHelper.h"
#include "AuthHelper.h"
#include "Config/AppConfig.h"
#include "Data/CloudSettings.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeHttpServer.h"
#include "FakeIdentityService.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include "Ads.h"
#include "ApplicationData.h"
#include "ApplicationView.h"
#include "Frame.h"
#include "Page.h"
#include "SystemNavigationManager.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Corvane::App;
using Corvane::Shared::AppConfig;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeResponse;
using Platform::ActivatedEventArgs;
using Platform::ActivationKind;

const QString Token = QStringLiteral("start-up-token-0001");
// Goes into both the configured document address and the server's route, so the two cannot drift
// apart.
const QString DocumentPath = QStringLiteral("/corvane/settings.json");

std::string closedPortAddress(const char* scheme)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
}

// Stores the token in the encrypted form that Authentications reads back, so a test can begin as
// if the viewer had signed in earlier. A second call replaces the first token.
void storeToken(const QString& token)
{
    const auto cipher = Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true);
    Platform::ApplicationData::LocalSettings().Insert(Authentications::auth_key, *cipher);
}

ActivatedEventArgs activation(ActivationKind kind, const QString& argument)
{
    ActivatedEventArgs args;
    args.Kind = kind;
    args.Argument = argument;
    return args;
}

// Every service address points at one stand-in server (or at a closed port for the sockets),
// so nothing the start-up or the main page does leaves this machine.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string base = server.BaseUrl().toString().toStdString();
        const std::string closedSocket = closedPortAddress("ws");
        AppConfig::Override({
            {"service",
             {{"restRoot", base}, {"usherRoot", base}, {"identityRoot", base}, {"webRoot", base},
              {"loginRoot", base}, {"badgesRoot", base}, {"gql", base + "/gql"}, {"staticRoot", base},
              {"chattersRoot", base}}},
            {"emotes", {{"bttvRoot", base}, {"ffzRoot", base}, {"twitchImageRoot", base}, {"bttvImageRoot", base}}},
            {"chat", {{"ircUrl", closedSocket}}},
            {"pubsub", {{"root", closedSocket}}},
            {"features", {{"documentUrl", base + DocumentPath.toStdString()}}},
            {"ads", {{"adduplexAppKey", "0b6f3c2a-1d4e-4f5a-8b9c-7e6d5c4b3a21"}}},
        });
        // These ad switches are the exact opposite of the fallback document's, so a test can tell
        // which of the two was used. "nl" is true in both and cannot tell them apart by itself.
        serveDocument(R"({"adsettings":{"adduplex":false,"adsjumbo":false,"mic":true,"affiliate":true},"nl":true})");
        // Local settings outlive a test, and a leftover token would start a check that the test
        // did not ask for.
        Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
        // Starts switched on, so that ShowAd() being false later shows that the start-up turned it
        // off.
        Pellora::AdsHelper::ShowAdOverride = true;
        // The event object is static while the handler captures this fixture, so the connection is
        // kept and cut in TearDown.
        connection = QObject::connect(&Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
                                      [this](bool authed) { authEvents << authed; });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        // The App goes before the override is cleared, so whatever it does while closing still
        // sees the local addresses.
        app.reset();
        Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
        AppConfig::ClearOverride();
        // The limit is static and some tests shorten it to 150 or 1500 ms; the next test must
        // start from five seconds again.
        Corvane::CloudSettings::SetTimeout(std::chrono::seconds(5));
    }
    // The body is captured by value because the handler runs when the request arrives, after the
    // caller's argument is gone. A test that serves another document relies on the later route for
    // the same path taking over.
    void serveDocument(const QByteArray& body)
    {
        server.Route("GET", DocumentPath,
                     [body](const CorvaneFakes::RecordedRequest&) { return FakeResponse::Json(body); });
    }
    // Returns once the OnLaunched task has finished, so the feature document has been read or
    // given up by then. The token's check is not covered by this and may still be running.
    void launch(const QString& argument)
    {
        CorvaneTest::Run(app->OnLaunched(activation(ActivationKind::Launch, argument)));
    }
    void activate(ActivationKind kind, const QString& argument)
    {
        CorvaneTest::Run(app->OnActivated(activation(kind, argument)));
    }
    // A back stack of zero shows that the main page was the first navigation and was not put on
    // top of another page. An unset parameter converts to an empty string, so an empty argument
    // matches both no parameter and an empty one.
    bool showsMainPageWith(const QString& argument) const
    {
        Platform::Frame* root = app->RootFrame();
        return root && root->SourcePageType().Is<Corvane::MainPage>() && root->CurrentParameter().toString() == argument
            && root->BackStackDepth() == 0;
    }

    // Declared first because the identity service is built on it; members are destroyed in
    // reverse, so the server also outlives the App.
    CorvaneFakes::FakeHttpServer server;
    CorvaneFakes::FakeIdentityService identity { server };
    // Built with the fixture, before SetUp overrides the configuration. The tests therefore depend
    // on the addresses being read at launch or activation and not in the constructor.
    std::unique_ptr<App> app = std::make_unique<App>();
    // The AuthChanged values in the order they came; an empty list means that no change of the
    // sign-in was announced.
    QList<bool> authEvents;
    QMetaObject::Connection connection;
};

TEST_F(StartupTest, LaunchOpensTheMainPageInTheShownWindowWithAValidToken)
{
    identity.AddValidToken(Token);
    storeToken(Token);
    // The frame is created by the launch, not by the constructor.
    EXPECT_EQ(app->RootFrame(), nullptr);
    launch(QStringLiteral("some_channel"));

    ASSERT_NE(app->RootFrame(), nullptr);
    EXPECT_EQ(app->RootFrame()->window(), app->Window()) << "the root frame is the window's content";
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("some_channel")));
    EXPECT_TRUE(app->Window()->isVisible());
    EXPECT_TRUE(Platform::ApplicationView::GetForCurrentView().ExtendViewIntoTitleBar());
    EXPECT_TRUE(Platform::SystemNavigationManager::GetForCurrentView().AppViewBackButtonVisible());
    EXPECT_NE(Corvane::MainPage::MFrame, nullptr);
    EXPECT_TRUE(Authentications::IsAuthed());
    // A check that succeeds may announce true, so the test only rules out false instead of asking
    // for an empty list.
    EXPECT_FALSE(authEvents.contains(false));
    EXPECT_FALSE(Pellora::AdsHelper::ShowAd()) << "no advertisement after start-up";
    ASSERT_NE(App::AppSettings, nullptr);
    EXPECT_TRUE(App::AppSettings->NativeLogin);
    // Compares the header as well as the path: the plain token after "OAuth " shows that the
    // stored cipher was decrypted before it was sent. The request may arrive after the launch has
    // returned, so this is polled.
    const auto validated = [&] {
        for (const auto& request : server.Requests())
            if (request.path == "/oauth2/validate" && request.Header("Authorization") == "OAuth " + Token.toUtf8())
                return true;
        return false;
    };
    EXPECT_TRUE(CorvaneFakes::WaitUntil(validated, 5000)) << "the stored token is checked at launch";
}

TEST_F(StartupTest, ARejectedTokenIsClearedAndTheLaunchGoesOn)
{
    // This token was never registered with the identity service, so the check ends in a refusal.
    storeToken(QStringLiteral("a-token-the-service-no-longer-knows"));
    launch(QString());
    EXPECT_TRUE(showsMainPageWith(QString()));
    // The stored key is looked at only after the event, since the launch may return before the
    // refusal is handled. The list must then hold exactly one false.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return !authEvents.isEmpty(); }, 5000)) << "the check ends by itself";
    EXPECT_FALSE(Platform::ApplicationData::LocalSettings().HasKey(Authentications::auth_key));
    EXPECT_EQ(authEvents, QList<bool> { false });
}

TEST_F(StartupTest, ASilentIdentityHostNeitherHoldsTheWindowNorLosesTheToken)
{
    // The request is taken but stays open without an answer until the connections are closed
    // below.
    identity.SetValidateAnswer(FakeResponse::NoAnswer());
    storeToken(Token);
    QElapsedTimer clock;
    clock.start();
    launch(QStringLiteral("some_channel"));
    EXPECT_LT(clock.elapsed(), 5000) << "the launch does not wait for the token's check";
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("some_channel")));
    EXPECT_TRUE(app->Window()->isVisible());
    // Makes sure the check has really been sent, so that the token is examined while its answer is
    // outstanding.
    ASSERT_TRUE(CorvaneFakes::WaitUntil(
        [&] {
            for (const auto& request : server.Requests())
                if (request.path == "/oauth2/validate")
                    return true;
            return false;
        },
        5000))
        << "the check runs meanwhile";
    EXPECT_TRUE(Authentications::IsAuthed());
    server.CloseAllConnections();
    EXPECT_TRUE(Authentications::IsAuthed()) << "an unanswered check keeps the token";
    EXPECT_TRUE(authEvents.isEmpty());
}

TEST_F(StartupTest, TheWindowShowsWhileTheFeatureDocumentIsOnItsWay)
{
    // Long enough to look at the window while the document is pending, short enough to see the
    // fallback within the test.
    Corvane::CloudSettings::SetTimeout(std::chrono::milliseconds(1500));
    server.Route("GET", DocumentPath, [](const CorvaneFakes::RecordedRequest&) { return FakeResponse::NoAnswer(); });
    bool done = false;
    // The App and the flag are passed as parameters because a coroutine copies those into its
    // frame. Captures would live in the temporary lambda object, which is gone after this
    // statement while the coroutine is still suspended.
    auto run = [](App* started, bool* finished) -> QCoro::Task<> {
        co_await started->OnLaunched(activation(ActivationKind::Launch, QStringLiteral("some_channel")));
        *finished = true;
    }(app.get(), &done);
    // The task runs up to its first suspension as soon as it is called, so the window and page
    // checked next were made before the document was waited for.
    EXPECT_FALSE(done);
    EXPECT_TRUE(app->Window()->isVisible()) << "shown at once";
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("some_channel")));
    EXPECT_FALSE(Pellora::AdsHelper::ShowAd()) << "and never with an advertisement";
    // Runs the event loop until the 1500 ms limit ends the fetch and OnLaunched completes.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return done; }, 10000));
    EXPECT_TRUE(App::AppSettings->NativeLogin) << "the fallback document once the bound is over";
    server.CloseAllConnections();
}

TEST_F(StartupTest, ALateRefusalRemovesOnlyTheTokenItChecked)
{
    // The refusal is prepared but held back, which gives the test time to change the stored token
    // in between.
    identity.SetValidateAnswer(FakeResponse::Json(R"({"status":401,"message":"invalid access token"})", 401).Held());
    storeToken(QStringLiteral("a-token-the-service-no-longer-knows"));
    launch(QString());
    ASSERT_TRUE(server.WaitForRequests(1));
    // The first request may be the one for the document; a held answer is what proves that the
    // token's check has reached the server.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return server.HeldCount() > 0; }, 5000));
    storeToken(Token); // a sign-in while the check was on its way
    server.ReleaseHeld();
    // The condition is never true, so this simply runs the event loop for 300 ms. The expected
    // outcome is that nothing happens, which leaves no event to wait for.
    CorvaneFakes::WaitUntil([&] { return false; }, 300);
    EXPECT_EQ(Authentications::GetAccessToken(), Token);
    EXPECT_TRUE(authEvents.isEmpty());
}

TEST_F(StartupTest, AnUnreachableServiceKeepsTheTokenAndTheLaunchGoesOn)
{
    // Both connections are refused, so no HTTP status comes back. A failure of this kind must be
    // told apart from a 401, which does clear the token.
    AppConfig::Override({{"service", {{"identityRoot", closedPortAddress("http")}}},
                         {"features", {{"documentUrl", closedPortAddress("http") + "/corvane/settings.json"}}}});
    storeToken(Token);
    launch(QStringLiteral("some_channel"));
    EXPECT_TRUE(Authentications::IsAuthed()) << "no network never signs the viewer out";
    EXPECT_TRUE(authEvents.isEmpty());
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("some_channel")));
    EXPECT_TRUE(App::AppSettings->NativeLogin) << "the fallback document";
    // All four switches are the reverse of the document served in SetUp, so they can only have
    // come from the fallback.
    EXPECT_TRUE(Pellora::AdsHelper::AdSetting.Adduplex);
    EXPECT_TRUE(Pellora::AdsHelper::AdSetting.AdsJumbo);
    EXPECT_FALSE(Pellora::AdsHelper::AdSetting.Microsoft);
    EXPECT_FALSE(Pellora::AdsHelper::AdSetting.Affiliate);
}

// The document's bound ends the fetch from inside its own timer: the launch goes on from there
// and must not pull the timer or the network manager from under that signal.
TEST_F(StartupTest, ADocumentLaterThanItsBoundFallsBackAndTheLaunchGoesOn)
{
    Corvane::CloudSettings::SetTimeout(std::chrono::milliseconds(150));
    // Two ways to miss the 150 ms limit: an answer after 1500 ms and none at all. The late answer
    // says "nl":false, so NativeLogin being true shows that it was not used.
    for (FakeResponse late : {FakeResponse::Json(R"({"nl":false})").Delayed(1500), FakeResponse::NoAnswer()}) {
        server.Route("GET", DocumentPath, [late](const CorvaneFakes::RecordedRequest&) { return late; });
        // A fresh App for each round, because an App that already shows a page ignores the
        // argument of a later launch.
        app = std::make_unique<App>();
        launch(QStringLiteral("some_channel"));
        EXPECT_TRUE(showsMainPageWith(QStringLiteral("some_channel")));
        EXPECT_TRUE(app->Window()->isVisible());
        ASSERT_NE(App::AppSettings, nullptr);
        EXPECT_TRUE(App::AppSettings->NativeLogin) << "the fallback document";
        // Ends this round's open request so that its late answer cannot run into the next round.
        server.CloseAllConnections();
    }
}

TEST_F(StartupTest, OnlyAChannelLoginIsTakenAsTheLaunchArgument)
{
    // Letters, digits and underscores pass up to 25 characters: "a" to "y" is 25 and kept, "a" to
    // "z" is 26 and dropped. The trailing newline catches a pattern whose end anchor also matches
    // before a final line break, and the accented letter catches one that takes any Unicode
    // letter. A refused argument still opens the main page, but with an empty parameter.
    const struct {
        const char* argument;
        const char* reaches;
    } cases[] = {
        {"some_channel", "some_channel"},
        {"A_1", "A_1"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"},
        {"abcdefghijklmnopqrstuvwxyz", ""},
        {"", ""},
        {"two words", ""},
        {"login\n", ""},
        {"../../settings", ""},
        {"corvane://callback#access_token=x", ""},
        {"caf\xc3\xa9", ""},
    };
    for (const auto& c : cases) {
        // The new App is constructed before the assignment destroys the old one, so two exist for
        // a moment.
        app = std::make_unique<App>();
        launch(QString::fromUtf8(c.argument));
        EXPECT_TRUE(showsMainPageWith(QString::fromUtf8(c.reaches))) << '"' << c.argument << '"';
    }
}

TEST_F(StartupTest, ALaterLaunchNavigatesNowhere)
{
    launch(QStringLiteral("first_channel"));
    // Kept to compare by address: an equal page type would not show that the page was left alone
    // and not built anew.
    Platform::Page* page = app->RootFrame()->Content();
    launch(QStringLiteral("second_channel"));
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("first_channel")));
    EXPECT_EQ(app->RootFrame()->Content(), page);
}

TEST_F(StartupTest, AToastOnAColdStartOpensTheMainPageWithItsChannel)
{
    activate(ActivationKind::ToastNotification, QStringLiteral("toast_channel"));
    EXPECT_TRUE(showsMainPageWith(QStringLiteral("toast_channel")));
    EXPECT_TRUE(app->Window()->isVisible());
    EXPECT_FALSE(Pellora::AdsHelper::ShowAd());

    // Needs an App without a page, since the toast above has already filled the first one. Unlike
    // a launch, a toast with an unusable argument leaves the frame empty.
    app = std::make_unique<App>();
    activate(ActivationKind::ToastNotification, QStringLiteral("not a login"));
    ASSERT_NE(app->RootFrame(), nullptr);
    EXPECT_EQ(app->RootFrame()->Content(), nullptr) << "an argument that is no login navigates nowhere";
    EXPECT_TRUE(app->Window()->isVisible());
}

TEST_F(StartupTest, AToastWhileRunningOpensThePlayerOnItsChannel)
{
    launch(QString());
    ASSERT_NE(Corvane::MainPage::MFrame, nullptr);
    // Both bad arguments go first, while the inner frame has not navigated yet, so an invalid page
    // type proves that neither of them opened anything.
    activate(ActivationKind::ToastNotification, QString());
    activate(ActivationKind::ToastNotification, QStringLiteral("bad/login"));
    EXPECT_FALSE(Corvane::MainPage::MFrame->SourcePageType().IsValid()) << "no channel, no navigation";

    activate(ActivationKind::ToastNotification, QStringLiteral("toast_channel"));
    Platform::Frame* content = Corvane::MainPage::MFrame;
    ASSERT_TRUE(content->SourcePageType().Is<Corvane::PlayerView>());
    // QVariant gives a default-constructed value when the type does not match, so the check of
    // Login also covers the parameter's type.
    const auto parameter = content->CurrentParameter().value<Corvane::PlayerViewParameter>();
    EXPECT_EQ(parameter.Login, QStringLiteral("toast_channel"));
    EXPECT_TRUE(parameter.IsLive);
    EXPECT_EQ(parameter.VideoId, std::nullopt);
    EXPECT_TRUE(showsMainPageWith(QString())) << "the root frame keeps the main page";
}

TEST_F(StartupTest, AProtocolActivationIsHandedToTheWaitingSignIn)
{
    QStringList received;
    // Plays the part of the waiting sign-in. The handler writes to a local list, so it is
    // disconnected as soon as the activation is over.
    auto relay = QObject::connect(&CorvaneApi::AuthHelper::Events(), &CorvaneApi::AuthHelperEvents::AuthenticationEvent,
                                  [&](const QString& data) { received << data; });
    // The part after "#" carries the sign-in data, so the address has to arrive whole and
    // unchanged.
    const QString address = QStringLiteral("corvane://auth#access_token=abc&state=s1");
    activate(ActivationKind::Protocol, address);
    QObject::disconnect(relay);
    EXPECT_EQ(received, QStringList { address });
    ASSERT_NE(app->RootFrame(), nullptr);
    EXPECT_EQ(app->RootFrame()->Content(), nullptr);
}

TEST_F(StartupTest, InitSettingsHandsTheSwitchesToTheAdLibrary)
{
    CorvaneTest::Run(App::InitSettings());
    EXPECT_FALSE(Pellora::AdsHelper::ShowAdOverride);
    // Follows the document from SetUp, where "mic" becomes Microsoft. That document has no
    // version, so Version ends up empty.
    const Pellora::AdsSettings& copied = Pellora::AdsHelper::AdSetting;
    EXPECT_FALSE(copied.Adduplex);
    EXPECT_FALSE(copied.AdsJumbo);
    EXPECT_TRUE(copied.Microsoft);
    EXPECT_TRUE(copied.Affiliate);
    EXPECT_TRUE(copied.Version.isEmpty());
    // The client is initialised even though the document switches adduplex off.
    EXPECT_TRUE(Platform::Ads::AdDuplexClient::IsInitialized());
    EXPECT_EQ(Platform::Ads::AdDuplexClient::Key(), QStringLiteral("0b6f3c2a-1d4e-4f5a-8b9c-7e6d5c4b3a21"));
}

TEST_F(StartupTest, InitSettingsWithoutAdSwitchesKeepsTheLibrarysOwn)
{
    // The version text marks this set: a copy made from a document without a version would leave
    // it empty.
    const Pellora::AdsSettings before { true, false, false, true, QStringLiteral("built-in") };
    Pellora::AdsHelper::AdSetting = before;
    // The client is static and may have been initialised by an earlier test, so only a key of its
    // own can show that this call did not do it.
    const QString otherKey = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
    // Names the key alone. The document address from SetUp has to stay in force, or the empty
    // document served next would not be read.
    AppConfig::Override({{"ads", {{"adduplexAppKey", otherKey.toStdString()}}}});
    serveDocument("{}");
    CorvaneTest::Run(App::InitSettings());
    EXPECT_FALSE(Pellora::AdsHelper::ShowAdOverride) << "the gate is off whatever the document says";
    ASSERT_NE(App::AppSettings, nullptr);
    EXPECT_EQ(App::AppSettings->AdSettings, nullptr);
    // The fallback document would give true, so false shows that "{}" was read and accepted as a
    // document.
    EXPECT_FALSE(App::AppSettings->NativeLogin);
    EXPECT_EQ(Pellora::AdsHelper::AdSetting.Version, QStringLiteral("built-in"));
    EXPECT_TRUE(Pellora::AdsHelper::AdSetting.Adduplex);
    EXPECT_NE(Platform::Ads::AdDuplexClient::Key(), otherKey) << "the AdDuplex client is not initialised";
}

TEST_F(StartupTest, AFailedNavigationIsReportedAndTheWindowStays)
{
    launch(QString());
    Platform::Page* shown = app->RootFrame()->Content();
    // The factory throws in place of building a page. The meta object supplies the class name that
    // appears in the failure text.
    const Platform::PageType broken { &Platform::Page::staticMetaObject,
                                      []() -> Platform::Page* { throw std::runtime_error("no such page"); } };
    EXPECT_FALSE(app->RootFrame()->Navigate(broken));
    auto* failure = app->Window()->findChild<QLabel*>(QStringLiteral("NavigationFailureText"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), QStringLiteral("Failed to load Page Platform::Page"));
    EXPECT_FALSE(failure->isHidden());
    // The earlier page is still the content, so a failed navigation does not empty the frame.
    EXPECT_EQ(app->RootFrame()->Content(), shown);
    EXPECT_TRUE(app->Window()->isVisible());
}

} // namespace
