/*
 * Checks the main page's shell: back navigation, glyph buttons, the account flyout, presence
 * updates, the window frame and the literal display of service text. The fixture prepares the icon
 * theme, a simple Friends page and the back button's visibility before each test. Tests then
 * create a page through the bench and act on it by clicks, timer ticks, navigation or global
 * events. The frame, the navigation manager and the page registry are shared statics, so their
 * state can carry over from one test to the next unless it is put back.
 */
#include "MainPageBench.h"
#include "ShownText.h"

#include "ApplicationView.h"
#include "Data/Global.h"
#include "DispatcherTimer.h"
#include "Frame.h"
#include "IconTheme.h"
#include "SystemNavigationManager.h"
#include "TestEnvironment.h"
#include "TestPages.h"
#include "UserControls/AccountManagerUC.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::MainPage;
using Corvane::ShellPages;
using CorvaneFakes::WaitUntil;

// Builds the answer to the account panel's status query. The visibility decides whether the panel
// treats the viewer as online; sharing of activity is off in either case.
nlohmann::ordered_json StatusReply(const char* visibility)
{
    return { { "data",
        { { "currentUser",
            { { "id", "12345" },
                { "settings", { { "isSharingActivity", false }, { "visibility", visibility },
                                  { "__typename", "UserSettings" } } },
                { "__typename", "User" } } } } } };
}

class MainPageShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::IconTheme::Install();
        // A light test page takes the place of the Friends page, so a test can navigate there
        // without building the real one. TearDown clears the entry again because it is static.
        ShellPages::Friends = Platform::PageType::Of<GameTestPage>();
        nav().SetAppViewBackButtonVisible(true);
    }

    void TearDown() override
    {
        ShellPages::Friends = {};
        nav().SetAppViewBackButtonVisible(false);
    }

    static Platform::SystemNavigationManager& nav() { return Platform::SystemNavigationManager::GetForCurrentView(); }

    template <class T = QToolButton>
    static T* Child(const MainPage& page, const char* name)
    {
        // Gives null when no child has both this name and this type, so a widget that changed its
        // class is reported as missing too.
        return page.findChild<T*>(QString::fromLatin1(name));
    }

    MainPageBench bench;
};

TEST_F(MainPageShellTest, TheBackButtonIsDrawnWhileThereIsAPageToGoBackTo)
{
    auto page = bench.NewPage();
    page->show();
    QToolButton* back = Child(*page, "BackBtn");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisibleTo(page.get()));

    // The button needs two things at once: an earlier page in the frame's history and the
    // navigation manager's permission. Discover alone leaves the history empty; Browser puts
    // Discover behind it. The permission is then switched off and on while the history stays the
    // same.
    MainPage::MFrame->Navigate(ShellPages::Discover);
    EXPECT_FALSE(back->isVisibleTo(page.get())) << "the first page has nothing behind it";
    MainPage::MFrame->Navigate(ShellPages::Browser);
    EXPECT_TRUE(back->isVisibleTo(page.get()));
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));

    nav().SetAppViewBackButtonVisible(false);
    EXPECT_FALSE(back->isVisibleTo(page.get())) << "the navigation hides it";
    nav().SetAppViewBackButtonVisible(true);
    ASSERT_TRUE(back->isVisibleTo(page.get()));

    // Going back uses up the only history entry, so the button disappears along with it.
    back->click();
    EXPECT_EQ(MainPage::MFrame->SourcePageType(), ShellPages::Discover);
    EXPECT_FALSE(back->isVisibleTo(page.get()));

    // Alt+Left takes the same way back.
    MainPage::MFrame->Navigate(ShellPages::Browser);
    // A true result means that the page took the request, and the frame's page type confirms where
    // it led.
    EXPECT_TRUE(nav().RequestBack());
    EXPECT_EQ(MainPage::MFrame->SourcePageType(), ShellPages::Discover);
}

TEST_F(MainPageShellTest, TheGlyphButtonsShowThemeIconsWithTheirTextAsTipAndName)
{
    auto page = bench.NewPage();
    for (const char* name : { "BackBtn", "PaneBtn", "SearchBtn", "RefreshBtn", "WhisperBtn", "NotiBtn", "AccBtn" }) {
        SCOPED_TRACE(name);
        const QToolButton* button = Child(*page, name);
        ASSERT_NE(button, nullptr);
        // An icon the theme cannot supply gives a null pixmap, which would leave the button blank.
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
        // With only the icon drawn, the tool tip and the accessible name are the places left where
        // a user can learn what the button does.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
}

TEST_F(MainPageShellTest, TheAccountFlyoutClosesWhenItsButtonOpensAPage)
{
    MainPageBench::SignIn();
    bench.gql.AnswerJson(QStringLiteral("UserMenuCurrentUser"), StatusReply("ONLINE"));
    auto page = bench.NewPage();
    page->show();
    Child(*page, "AccBtn")->click();
    auto* account = page->findChild<Corvane::AccountManagerUC*>(QStringLiteral("AccontUc"));
    // The panel sits directly inside the flyout's frame, so the flyout is reached as its parent.
    // The cast gives null if something else is put between them.
    auto* flyout = qobject_cast<QFrame*>(account->parentWidget());
    ASSERT_NE(flyout, nullptr);
    ASSERT_TRUE(flyout->isVisible());

    // The click must both navigate and close. The page type is checked too, so a flyout that
    // closes without opening the page does not pass.
    account->FriendsBtn->click();
    EXPECT_EQ(MainPage::MFrame->SourcePageType(), ShellPages::Friends);
    EXPECT_FALSE(flyout->isVisible());
}

// A viewer who chose to appear offline is reported offline by every presence update, whether
// the window is active or not; the account panel keeps saying so.
TEST_F(MainPageShellTest, TheHeartbeatKeepsTheChosenOfflineState)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    bench.gql.AnswerJson(QStringLiteral("UserMenuCurrentUser"), StatusReply("OFFLINE"));
    auto* account = page->findChild<Corvane::AccountManagerUC*>(QStringLiteral("AccontUc"));
    // The page was signed in before the OFFLINE answer was set, so the panel has to ask again to
    // pick it up. Both the panel and the page's own status are checked before any update is sent.
    CorvaneTest::Run(account->UpdateAuthData());
    ASSERT_FALSE(account->IsOnline());
    EXPECT_EQ(page->CurrentStatus(), CorvaneApi::SessionStatus::Offline);

    auto* heartbeat = page->findChild<Platform::DispatcherTimer*>(QStringLiteral("SetSessionTimer"));
    const auto sentCount = [&] { return bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")); };
    for (const bool active : { true, false }) {
        SCOPED_TRACE(active ? "active" : "inactive");
        // Set directly, so the test does not depend on the display really giving the window focus.
        MainPage::_windowActive = active;
        // Taken before the tick, so the wait below ends only on a request sent after it and not on
        // one from loading or from the previous round.
        int sent = sentCount();
        // Raised by hand, which spares the test from waiting for the timer's interval.
        emit heartbeat->Tick();
        ASSERT_TRUE(WaitUntil([&] { return sentCount() > sent; }, 5000));
        EXPECT_EQ(bench.gql.Router().Operations().last().at("variables").at("input").at("availability"), "")
            << "offline, not online or idle";
        EXPECT_EQ(page->StatusColor(), QColor(QStringLiteral("gray")));
        EXPECT_EQ(account->StatusTB->text(), QStringLiteral("Offline"));

        sent = sentCount();
        // The second way to send a status, without the timer. Run() waits for it to finish, so the
        // count can be compared at once.
        CorvaneTest::Run(MainPage::UpdateSessionStatus());
        ASSERT_GT(sentCount(), sent);
        EXPECT_EQ(bench.gql.Router().Operations().last().at("variables").at("input").at("availability"), "");
    }
}

// The desktop's frame stays in every layout of the page: its theater modes, its narrow widths.
TEST_F(MainPageShellTest, TheWindowKeepsTheDesktopFrameInEveryLayout)
{
    QWidget window;
    // The page becomes a child of the window, which deletes it at the end of the test.
    auto* page = new MainPage;
    page->setParent(&window);
    window.resize(1200, 800);
    window.show();
    auto& view = Platform::ApplicationView::GetForCurrentView();
    view.SetWindow(&window);
    view.SetExtendViewIntoTitleBar(true);
    const auto framed = [&] { return !window.windowFlags().testFlag(Qt::FramelessWindowHint) && window.isVisible(); };
    EXPECT_TRUE(framed());
    // Only the page is resized, while the window keeps its 1200 by 800. That is enough to take the
    // page through its width layouts.
    for (const int width : { 1200, 800, 500 }) {
        page->resize(width, 800);
        EXPECT_TRUE(framed()) << width;
    }
    // The two theater modes start from different places, this one from a global call and the other
    // from the player's event. Each is switched off before the test goes on, so they are checked
    // apart.
    Corvane::Global::UpdatePCTheaterMode(true);
    EXPECT_EQ(page->PCTheaterModeState(), Corvane::PCTheaterModeStates::PCTheaterMode);
    EXPECT_TRUE(framed());
    Corvane::Global::UpdatePCTheaterMode(false);
    emit Corvane::PlayerView::Events().TheaterModeChanged(true);
    EXPECT_TRUE(framed());
    emit Corvane::PlayerView::Events().TheaterModeChanged(false);
    // The view is shared and holds a pointer to a window on this test's stack, so it has to let go
    // before the window is destroyed.
    view.SetExtendViewIntoTitleBar(false);
    view.SetWindow(nullptr);
}

} // namespace

namespace {

// Names and titles that look like markup reach the viewer exactly as the service sent them:
// in the side lists, their tool tips, the account button and the account panel.
TEST_F(MainPageShellTest, ServiceTextShowsAsWrittenInThePageAndItsPanels)
{
    // The names mix tags, a bare ampersand and entities. Read as rich text, the tags would vanish
    // and "&amp;" would shrink to "&", so either change makes the shown text differ from the one
    // sent.
    const std::string live = "<b>Kqz</b> & <i>Co</i>";
    const std::string game = "<u>Chx</u> &amp;";
    const std::string recommended = "<font color=red>Rcm</font>";
    bench.AnswerSideLists(0, 0, { { "601", "<s>frq</s>&x", "ONLINE" } });
    using json = nlohmann::ordered_json;
    // The names are put in after parsing, from the same strings the checks use later, so the sent
    // and the expected text cannot drift apart.
    json liveNode = json::parse(R"({"__typename":"User","id":"201","login":"live","stream":{"__typename":"Stream",
        "id":"s1","viewersCount":7,"game":{"__typename":"Game","id":"5"}}})");
    liveNode["displayName"] = live;
    liveNode["stream"]["game"]["displayName"] = game;
    bench.gql.AnswerJson(QStringLiteral("FollowedChannels"),
        json { { "data", { { "currentUser", { { "id", "12345" }, { "followedLiveUsers", { { "nodes", { liveNode } } } } } } } } });
    json recNode = json::parse(R"({"id":"301","broadcaster":{"id":"401","login":"rec","__typename":"User"},
        "viewersCount":5,"__typename":"Stream"})");
    recNode["broadcaster"]["displayName"] = recommended;
    bench.gql.AnswerJson(QStringLiteral("RecommendedChannels"),
        json { { "data", { { "recommendedStreams", { { "edges", { { { "node", recNode } } } } } } } } });
    const QByteArray viewer = QByteArray(CorvaneFakes::FakeRestService::UserBody)
                                  .replace("\"display_name\":\"Viewer\"", "\"display_name\":\"<h1>Vwz</h1>&lt;\"");
    bench.gql.Server().Route("GET", "/helix/users", [viewer](const CorvaneFakes::RecordedRequest&) {
        return CorvaneFakes::FakeResponse::Json("{\"data\":[" + viewer + "]}");
    });
    bench.gql.AnswerJson(QStringLiteral("UserMenuCurrentUser"), StatusReply("ONLINE"));

    auto page = bench.NewPage();
    page->show();
    bench.LoadSignedIn(*page);
    auto* account = page->findChild<Corvane::AccountManagerUC*>(QStringLiteral("AccontUc"));
    CorvaneTest::Run(account->UpdateAuthData());
    // Opens the flyout, so that the panel's texts are on screen when they are collected.
    Child(*page, "AccBtn")->click();

    struct Case {
        // The part of the name that holds no markup. A text can still be found by it after its
        // tags were swallowed, which is how a changed version is spotted.
        const char* word;
        std::string written;
    };
    // The friends list shows names in capitals, so "<s>frq</s>&x" is expected as "<S>FRQ</S>&X",
    // tags included. The other names keep their case.
    for (const Case& c : { Case { "Kqz", live }, Case { "Chx", game }, Case { "Rcm", recommended },
             Case { "FRQ", "<S>FRQ</S>&X" }, Case { "Vwz", "<h1>Vwz</h1>&lt;" } }) {
        SCOPED_TRACE(c.written);
        const QString written = QString::fromStdString(c.written);
        const QWidget* holders[] = { page.get(), account };
        bool shown = false;
        for (const QWidget* holder : holders) {
            EXPECT_EQ(MangledTexts(*holder, QString::fromLatin1(c.word), written), QStringList());
            // Neither holder may contain a changed version, but one of them showing the literal
            // text is enough, as no name has to appear in both. filter() matches parts of a text,
            // so a name inside a longer line counts.
            shown = shown || ShownTexts(*holder).filter(written).size() > 0;
        }
        EXPECT_TRUE(shown) << "the literal text is on screen";
    }
}

} // namespace
