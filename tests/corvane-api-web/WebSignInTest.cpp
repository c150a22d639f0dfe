/*
 * Runs the web sign-in in a real web view against a local fake identity service. The signIn
 * coroutine turns either ending, a token or an exception, into an Outcome that the tests wait on.
 * A sign-in ends through a redirect the view is about to follow, through an address handed to
 * AuthHelper::NotifyAuthData, or through the dialog being closed. For the first two, the tests
 * check that both the address and the `state` value belong to the waiting sign-in.
 */
#include "AuthHelper.h"
#include "AuthenticationDialog.h"

#include "../corvane-api/QtPrinters.h"
#include "../corvane-api/SignInBench.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using CorvaneApi::AuthenticationDialog;
using CorvaneApi::AuthHelper;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;

const QString Scopes = QStringLiteral("user_read chat_login");
constexpr int PageTimeoutMs = 30000;

// `done` is set last, so once it is true the other two no longer change.
struct Outcome {
    std::optional<QString> token;
    std::optional<std::string> failure;
    bool done = false;
};

// Nobody awaits this task, so an exception is caught here and kept as text for the test to
// compare.
QCoro::Task<> signIn(Outcome* outcome)
{
    try {
        outcome->token = co_await Authentications::Authenticate(SignInBench::ClientId, "unused secret", Scopes);
    } catch (const std::exception& e) {
        outcome->failure = e.what();
    }
    outcome->done = true;
}

class WebSignInTest : public ::testing::Test {
protected:
    // The sign-in task writes into `outcome`, so it is ended before the test's frame goes.
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave its dialog open; hiding it ends the
        // sign-in behind it.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<AuthenticationDialog*>(widget))
                dialog->Hide();
        }
        // Waits for `outcome` alone. A test on this fixture has to start a sign-in with it, or
        // this wait runs to its limit and fails.
        EXPECT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    }

    QString base() const { return bench.server.BaseUrl().toString(); }

    // Gives the first request with this path, so after two sign-ins it still returns the earlier
    // one.
    std::optional<RecordedRequest> requestFor(const QString& path) const
    {
        for (const RecordedRequest& request : bench.server.Requests()) {
            if (request.path == path)
                return request;
        }
        return std::nullopt;
    }

    bool waitForRequest(const QString& path)
    {
        return WaitUntil([&] { return requestFor(path).has_value(); }, PageTimeoutMs);
    }

    SignInBench bench;
    Outcome outcome;
};

TEST_F(WebSignInTest, RedirectWithThisSignInsStateEndsItAndIsNeverLoaded)
{
    signIn(&outcome);
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(outcome.token, bench.identity.IssuedToken());
    EXPECT_EQ(Authentications::GetAccessToken(), bench.identity.IssuedToken());
    // One announcement, even though the token was both received and stored.
    EXPECT_EQ(bench.events, QList<bool>{true});

    const auto authorize = requestFor("/oauth2/authorize");
    ASSERT_TRUE(authorize);
    // Compared only up to `state=`, because the value after it differs from one sign-in to the
    // next.
    EXPECT_TRUE(authorize->target.startsWith("/oauth2/authorize?response_type=token&client_id=test-client-id"
                                             "&redirect_uri=" + QUrl::toPercentEncoding(base())
                                             + "&scope=user_read%20chat_login&state="))
        << authorize->target.toStdString();
    // \A and \z tie the match to the whole value; `$` would also accept a trailing line break.
    const QString state = authorize->query.queryItemValue("state");
    EXPECT_TRUE(QRegularExpression("\\A[0-9a-f]{32}\\z").match(state).hasMatch()) << state.toStdString();
    // The redirect address itself was never fetched: the navigation was stopped.
    EXPECT_FALSE(requestFor("/"));
}

TEST_F(WebSignInTest, EachSignInHasItsOwnState)
{
    signIn(&outcome);
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    // TearDown does not know this outcome, so the sign-in that writes to it has to end before the
    // test returns.
    Outcome second;
    signIn(&second);
    ASSERT_TRUE(WaitUntil([&] { return second.done; }, PageTimeoutMs));
    QStringList states;
    for (const RecordedRequest& request : bench.server.Requests()) {
        if (request.path == "/oauth2/authorize")
            states.append(request.query.queryItemValue("state"));
    }
    ASSERT_EQ(states.size(), 2);
    EXPECT_NE(states[0], states[1]);
}

struct IgnoredRedirect {
    const char* name;
    const char* path;                 // where the stand-in redirects, below its root
    std::optional<QString> state;     // nullopt: the sign-in's own state
    const char* loadedPath;           // what the view then loads, proving the redirect was ignored
};

class IgnoredRedirectTest : public WebSignInTest, public ::testing::WithParamInterface<IgnoredRedirect> {};

// A redirect that does not belong to the sign-in is neither an answer nor an error: the view loads
// it like any page, and the sign-in goes on waiting until the user closes the dialog.
TEST_P(IgnoredRedirectTest, ViewLoadsItAndClosingFailsTheSignIn)
{
    bench.identity.SetAuthorizeRedirect(base() + GetParam().path, GetParam().state);
    signIn(&outcome);
    // Once the redirect's target has been requested, the decision not to stop it has been made, so
    // the check that follows does not come too early.
    ASSERT_TRUE(waitForRequest(GetParam().loadedPath));
    EXPECT_FALSE(outcome.done);

    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Visibility picks the dialog now in use and passes over hidden ones that may still exist.
        if (auto* dialog = qobject_cast<AuthenticationDialog*>(widget); dialog && dialog->isVisible())
            dialog->CloseBtn->click();
    }
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    EXPECT_EQ(outcome.failure, "Cannot authenticate");
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_TRUE(bench.events.isEmpty());
}

// The first case has the right address with a foreign state. The other two have the right state,
// and their addresses begin with the expected one, so a mere prefix comparison would accept them;
// the path has to match as a whole.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredRedirectTest,
                         ::testing::Values(IgnoredRedirect{"WrongState", "/", QStringLiteral("not-this-one"), "/"},
                                           IgnoredRedirect{"WrongPath", "/elsewhere", std::nullopt, "/elsewhere"},
                                           IgnoredRedirect{"PathPrefix", "/.evil/", std::nullopt, "/.evil/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebSignInTest, ProtocolActivationEndsOnlyAWaitingSignInWithItsState)
{
    // Nobody waits yet: nothing happens, and nothing is kept for later.
    AuthHelper::NotifyAuthData(base() + "/#access_token=early&state=early");

    // This page never redirects, so the addresses given to NotifyAuthData are what can end the
    // sign-in.
    bench.identity.SetAuthorizePage("<html><body>Sign in here</body></html>");
    signIn(&outcome);
    ASSERT_TRUE(waitForRequest("/oauth2/authorize"));
    const QString state = requestFor("/oauth2/authorize")->query.queryItemValue("state");

    // Each attempt has one half right: first the address with a wrong state, then the right state
    // under another host.
    AuthHelper::NotifyAuthData(base() + "/#access_token=forged&state=guessed");
    AuthHelper::NotifyAuthData("https://elsewhere.example/#access_token=forged&state=" + state);
    WaitUntil([] { return false; }, 200);
    EXPECT_FALSE(outcome.done);

    // The extra `scope` value does no harm. The token checked below also shows that the early
    // address was not kept.
    AuthHelper::NotifyAuthData(base() + "/#access_token=from-activation&scope=user_read&state=" + state);
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    EXPECT_EQ(outcome.token, "from-activation");
    EXPECT_EQ(Authentications::GetAccessToken(), "from-activation");
    EXPECT_EQ(bench.events, QList<bool>{true});
}

TEST_F(WebSignInTest, RedirectWithoutATokenFailsAndStoresNothing)
{
    bench.identity.SetAuthorizePage("<html><body>Sign in here</body></html>");
    signIn(&outcome);
    ASSERT_TRUE(waitForRequest("/oauth2/authorize"));
    const QString state = requestFor("/oauth2/authorize")->query.queryItemValue("state");
    // Address and state are right, so this ends the sign-in rather than being ignored, but it
    // brings an error in place of a token.
    AuthHelper::NotifyAuthData(base() + "/?error=access_denied&error_description=The+user+denied&state=" + state);
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, PageTimeoutMs));
    ASSERT_TRUE(outcome.failure);
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_TRUE(bench.events.isEmpty());
}

} // namespace
