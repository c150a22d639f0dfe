#include "MainPageBench.h"

#include "BackgroundExecutionManager.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "TestEnvironment.h"
#include "TestPages.h"
#include "TokenKey.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QListWidget>

#include <gtest/gtest.h>

using Corvane::ShellPages;
using CorvaneApi::napis::Authentications;
using json = nlohmann::ordered_json;

MainPageBench::MainPageBench()
    : gql(CorvaneTest::FixturesDir(QStringLiteral("gql"))), emotes(CorvaneTest::FixturesDir(QStringLiteral("emotes")))
{
    // Each merge_patch adds its keys to the nested objects already there, so the services can fill
    // different parts of the same section. A key given twice keeps the later value.
    json config = gql.ConfigPatch();
    config.merge_patch(pubsub.Config());
    config.merge_patch(emotes.Config());
    config.merge_patch({ { "chat", { { "ircUrl", chat.Url().toString().toStdString() } } } });
    config.merge_patch({ { "service", { { "restRoot", gql.Server().BaseUrl().toString().toStdString() } } } });
    Corvane::Shared::AppConfig::Override(config);
    // No background program: the page's task registration asks nobody.
    Platform::BackgroundExecutionManager::SetBackgroundProgram(CorvaneTest::HomeDir() + QStringLiteral("/none"));

    ShellPages::Discover = Platform::PageType::Of<DiscoverTestPage>();
    ShellPages::Following = Platform::PageType::Of<FollowingTestPage>();
    ShellPages::Browser = Platform::PageType::Of<BrowserTestPage>();
    ShellPages::Search = Platform::PageType::Of<SearchTestPage>();
    ShellPages::Channel = Platform::PageType::Of<ChannelTestPage>();
    ShellPages::Game = Platform::PageType::Of<GameTestPage>();

    // Asked with neither id nor login, the user lookup answers the token's own user.
    gql.Server().Route("GET", "/helix/users", [](const CorvaneFakes::RecordedRequest& request) {
        // A query of any kind gets an empty list with status 200. Without a query, a missing
        // bearer token gets 401 and a present one gets the user, so the token's text itself is not
        // checked.
        if (!request.Header("Authorization").startsWith("Bearer ") || !request.query.isEmpty())
            return CorvaneFakes::FakeResponse::Json(R"({"data":[]})", request.query.isEmpty() ? 401 : 200);
        return CorvaneFakes::FakeResponse::Json("{\"data\":[" + CorvaneFakes::FakeRestService::UserBody + "]}");
    });
    gql.AnswerFixture(QStringLiteral("ChannelPage_SetSessionStatus"));
    gql.AnswerFixture(QStringLiteral("OnsiteNotifications_Summary"));
    // Default empty lists, so a test that does not care about them still gets well-formed replies;
    // a later call replaces them.
    AnswerSideLists(0, 0, {});
    SignOut();
}

MainPageBench::~MainPageBench()
{
    SignOut();
    ShellPages::Discover = ShellPages::Following = ShellPages::Browser = {};
    ShellPages::Search = ShellPages::Channel = ShellPages::Game = {};
    Corvane::MainPage::CurrentActivity.reset();
    Corvane::MainPage::_windowActive = false;
    Platform::BackgroundExecutionManager::SetBackgroundProgram(QString());
    Corvane::Shared::AppConfig::ClearOverride();
}

void MainPageBench::SignIn()
{
    // The token is stored encrypted with the application's own key, the form the page's sign-in
    // check has to read back.
    const auto stored = Quillet::Encryptions::EncrytionsWithKey::Encrypt(
        QStringLiteral("main-page-token"), Corvane::Shared::TokenKey::Get(), true);
    ASSERT_TRUE(stored.has_value());
    Authentications::SetValue(Authentications::auth_key, *stored);
}

void MainPageBench::SignOut()
{
    Authentications::RemoveKey(Authentications::auth_key);
}

void MainPageBench::AnswerSideLists(int live, int recommended, const QList<Friend>& friends)
{
    json nodes = json::array();
    for (int i = 0; i < live; ++i) {
        const std::string n = std::to_string(i);
        // The index runs through the ids, names and viewer counts, so a row tells which entry it
        // came from: entry 1 is live_1 and shows as "Live 1" with 101 viewers.
        nodes.push_back({ { "__typename", "User" }, { "id", "20" + n }, { "login", "live_" + n },
            { "displayName", "Live " + n },
            { "stream", { { "__typename", "Stream" }, { "id", "s" + n }, { "viewersCount", 100 + i },
                            { "game", { { "__typename", "Game" }, { "id", "5" }, { "displayName", "Chess" } } } } } });
    }
    gql.AnswerJson(QStringLiteral("FollowedChannels"),
        { { "data", { { "currentUser", { { "id", "12345" }, { "followedLiveUsers", { { "nodes", nodes } } } } } } } });

    json edges = json::array();
    for (int i = 0; i < recommended; ++i) {
        const std::string n = std::to_string(i);
        // Numbered like the followed channels but with other bases: entry 1 is rec_1 with 51
        // viewers. The two lists cannot be confused.
        edges.push_back(
            { { "node", { { "id", "30" + n },
                            { "broadcaster", { { "id", "40" + n }, { "login", "rec_" + n },
                                                 { "displayName", "Rec " + n }, { "__typename", "User" } } },
                            { "game", { { "id", "6" }, { "displayName", "Go" }, { "__typename", "Game" } } },
                            { "viewersCount", 50 + i }, { "__typename", "Stream" } } } });
    }
    gql.AnswerJson(
        QStringLiteral("RecommendedChannels"), { { "data", { { "recommendedStreams", { { "edges", edges } } } } } });

    json friendEdges = json::array();
    for (const Friend& f : friends) {
        // The display name is the login in upper case, so delta shows as DELTA and a row that used
        // the login would be noticed.
        friendEdges.push_back(
            { { "node", { { "id", f.id.toStdString() }, { "login", f.login.toStdString() },
                            { "displayName", f.login.toUpper().toStdString() },
                            { "availability", f.availability.toStdString() }, { "__typename", "User" } } } });
    }
    gql.AnswerJson(QStringLiteral("OnlineFriends"),
        { { "data", { { "currentUser", { { "id", "12345" }, { "friends", { { "edges", friendEdges } } } } } } } });
}

int MainPageBench::Count(const QString& operationName)
{
    // Operations are counted from the start of the bench, so a test that wants the new ones takes
    // a baseline first.
    return static_cast<int>(gql.Router().OperationNames().count(operationName));
}

std::unique_ptr<Corvane::MainPage> MainPageBench::NewPage(int width)
{
    auto page = std::make_unique<Corvane::MainPage>();
    // The height is fixed and the width decides the layout; the page is sized but not shown.
    page->resize(width, 800);
    return page;
}

void MainPageBench::LoadSignedIn(Corvane::MainPage& page, int connection)
{
    SignIn();
    CorvaneTest::Run(page.UpdateAuthData());
    // UpdateAuthData can finish before the subscriptions reach the server, so the wait covers
    // them. A ASSERT failure here ends this helper and not the test that called it.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return pubsub.Listened(connection).size() == 3; }, 5000))
        << "the page listens to its three topics";
}

QStringList MainPageBench::Rows(const QWidget& page, const QString& listName)
{
    QStringList rows;
    // An unknown list name gives no rows, the same result as an empty list.
    if (const auto* list = page.findChild<QListWidget*>(listName)) {
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
    }
    return rows;
}
