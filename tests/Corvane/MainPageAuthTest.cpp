/*
 * Tests what the main page shows and sends as the viewer signs in, signs out, goes idle and comes
 * back. MainPageBench prepares the service replies and the stored sign-in, UpdateAuthData loads
 * the page from them, and the tests then read child widgets by object name and count the GraphQL
 * operations received. Timer ticks are emitted by hand instead of waited for. The user, the
 * current activity and the window-active flag are static members of MainPage, so they are shared
 * by all pages in the process.
 */
#include "MainPageBench.h"

#include "ApplicationView.h"
#include "DispatcherTimer.h"
#include "Helpers/RefreshHelper.h"
#include "TestEnvironment.h"
#include "UserControls/TabMenu.h"
#include "UserControls/WhisperUC.h"
#include "WaitUntil.h"
#include "napis/PubSub.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QListWidget>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::MainPage;
using CorvaneFakes::WaitUntil;

// A missing widget counts as not shown. isVisibleTo asks whether the widget would be visible if
// the page were, so it works although these tests never show the page.
bool Shown(const MainPage& page, const char* name)
{
    const auto* widget = page.findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(&page);
}

// Gives null when the page has no timer of that name; the callers use the result unchecked.
Platform::DispatcherTimer* Heartbeat(const MainPage& page)
{
    return page.findChild<Platform::DispatcherTimer*>(QStringLiteral("SetSessionTimer"));
}

class MainPageAuthTest : public ::testing::Test {
protected:
    // Built before the test body runs and destroyed after it, so a page made inside a test is gone
    // before its services are.
    MainPageBench bench;
};

TEST_F(MainPageAuthTest, SignedInShowsTheAccountTheSideListsAndTheFollowingMenu)
{
    bench.AnswerSideLists(2, 1, { { "601", "delta", "ONLINE" }, { "602", "echo", "OFFLINE" } });
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);

    ASSERT_TRUE(MainPage::User.has_value());
    EXPECT_EQ(MainPage::User->Login, QStringLiteral("viewer"));
    for (const char* name : { "AuthBtns", "StatusIcon", "UserLogoImg", "FollowedPanel", "FriendsPanel" })
        EXPECT_TRUE(Shown(*page, name)) << name;
    // Entry 1 is the following page; a signed-out load selects entry 0 instead.
    EXPECT_EQ(page->findChild<Corvane::TabMenu*>(QStringLiteral("MenuLV"))->SelectedIndex(), 1);
    EXPECT_EQ(
        MainPageBench::Rows(*page, "LiveChannelLV"), (QStringList { "Live 0\nChess · 100", "Live 1\nChess · 101" }));
    EXPECT_EQ(MainPageBench::Rows(*page, "RecmdChannelLV"), QStringList { "Rec 0\nGo · 50" });
    EXPECT_EQ(MainPageBench::Rows(*page, "OnlineFriendsLV"), QStringList { "DELTA\nONLINE" })
        << "only friends who are online";
    EXPECT_EQ(page->findChild<Corvane::WhisperUC*>(QStringLiteral("WhispersControl"))->ViewerLogin,
        QStringLiteral("viewer"))
        << "the whisper list knows whose threads it shows";
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("NotiUnreadText"))->text(), QStringLiteral("3"));
    EXPECT_TRUE(Shown(*page, "NotiUnreadCountBorder"));
    EXPECT_TRUE(Heartbeat(*page)->IsEnabled());
    EXPECT_EQ(Heartbeat(*page)->Interval(), std::chrono::seconds(30)) << "the interval the service asked for";
    // The test emits no tick, so at least two status reports are expected from loading alone.
    EXPECT_GE(bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")), 2);
}

TEST_F(MainPageAuthTest, ServiceTextShowsAsWritten)
{
    // The name holds both a tag and an entity, so treating it as markup anywhere would change what
    // is read back.
    bench.AnswerSideLists(0, 0, { { "601", "<b>x</b>&amp;", "ONLINE" } });
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    const auto* list = page->findChild<QListWidget*>(QStringLiteral("OnlineFriendsLV"));
    ASSERT_EQ(list->count(), 1);
    // The bench answers with the login in upper case as display name, hence <B> and &AMP; here.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("<B>X</B>&AMP;\nONLINE"));
    // Rendering the tool tip as HTML must give the name back. Put in unescaped, the <B> tags would
    // vanish from the plain text.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(list->item(0)->toolTip()).toPlainText(), QStringLiteral("<B>X</B>&AMP;"))
        << "the tool tip shows the name, not its markup";
}

TEST_F(MainPageAuthTest, SignedOutShowsOnlyRecommendedChannels)
{
    // Followed channels and an online friend are on offer, so their absence below comes from being
    // signed out and not from empty replies.
    bench.AnswerSideLists(2, 3, { { "601", "delta", "ONLINE" } });
    auto page = bench.NewPage();
    CorvaneTest::Run(page->UpdateAuthData());

    EXPECT_FALSE(MainPage::User.has_value());
    for (const char* name : { "AuthBtns", "StatusIcon", "UserLogoImg", "FollowedPanel", "FriendsPanel" })
        EXPECT_FALSE(Shown(*page, name)) << name;
    EXPECT_EQ(page->findChild<Corvane::TabMenu*>(QStringLiteral("MenuLV"))->SelectedIndex(), 0);
    EXPECT_EQ(MainPageBench::Rows(*page, "RecmdChannelLV").size(), 3);
    EXPECT_TRUE(MainPageBench::Rows(*page, "LiveChannelLV").isEmpty());
    EXPECT_EQ(bench.pubsub.Socket.ConnectionCount(), 0) << "no connection while signed out";
    EXPECT_FALSE(Heartbeat(*page)->IsEnabled());
    EXPECT_EQ(bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")), 0);
}

TEST_F(MainPageAuthTest, NoOnlineFriendCollapsesTheFriendsPanel)
{
    bench.AnswerSideLists(0, 0, { { "602", "echo", "OFFLINE" } });
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    EXPECT_FALSE(Shown(*page, "FriendsPanel"));
}

TEST_F(MainPageAuthTest, SideListsAreCappedByDevice)
{
    struct Case {
        const char* family;
        int live;
        int recommended;
    };
    // Nine entries of each kind are offered, more than the largest cap of six, so the row counts
    // show the cap itself: nine followed channels become 6 rows on the desktop family and 3 on the
    // Xbox one.
    for (const Case& c : { Case { "Windows.Desktop", 6, 4 }, Case { "Windows.Xbox", 3, 2 } }) {
        // Set before the page is built, so the whole life of this page falls under one device
        // family.
        qputenv("CORVANE_DEVICE_FAMILY", c.family);
        bench.AnswerSideLists(9, 9, {});
        auto page = bench.NewPage();
        // The lists are complete once UpdateAuthData has finished, so there is no need for
        // LoadSignedIn and its wait for the three topics.
        MainPageBench::SignIn();
        CorvaneTest::Run(page->UpdateAuthData());
        EXPECT_EQ(MainPageBench::Rows(*page, "LiveChannelLV").size(), c.live) << c.family;
        EXPECT_EQ(MainPageBench::Rows(*page, "RecmdChannelLV").size(), c.recommended) << c.family;
    }
    // The environment belongs to the process, so a family left set would reach the tests that
    // follow.
    qunsetenv("CORVANE_DEVICE_FAMILY");
}

TEST_F(MainPageAuthTest, SignOutClearsTheUserClosesTheConnectionAndStopsTheHeartbeat)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    // Without this check the null expected after signing out could also mean that no connection
    // was ever made.
    ASSERT_NE(MainPage::TwitchPubSub(), nullptr);

    // Removing the stored token changes nothing on the page by itself; the next UpdateAuthData
    // finds it gone.
    MainPageBench::SignOut();
    CorvaneTest::Run(page->UpdateAuthData());
    EXPECT_FALSE(MainPage::User.has_value());
    EXPECT_EQ(MainPage::TwitchPubSub(), nullptr);
    EXPECT_TRUE(bench.pubsub.Socket.WaitForClosed(0));
    EXPECT_FALSE(Heartbeat(*page)->IsEnabled());

    const int sent = bench.Count(QStringLiteral("ChannelPage_SetSessionStatus"));
    // Emitting the signal by hand reaches the handler even though the timer is stopped, so this
    // tests the handler's own check for a signed-in user.
    emit Heartbeat(*page)->Tick();
    // The predicate is never true, so this is a pause that keeps events running and gives a
    // wrongly sent report time to arrive.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")), sent) << "a signed-out tick sends nothing";
}

TEST_F(MainPageAuthTest, ANewSignInMakesOneConnectionAndOneHeartbeat)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page, 0);
    MainPageBench::SignOut();
    CorvaneTest::Run(page->UpdateAuthData());
    bench.LoadSignedIn(*page, 1);

    // Two connections were made in total and one is still open, so signing out closed the first.
    EXPECT_EQ(bench.pubsub.Socket.ConnectionCount(), 2);
    EXPECT_EQ(bench.pubsub.Socket.OpenConnectionCount(), 1);
    // Direct children alone are counted, which leaves out timers owned by controls inside the
    // page. A second sign-in that built its own timers would raise the number above two.
    EXPECT_EQ(page->findChildren<Platform::DispatcherTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 2)
        << "the heartbeat and the side-list refresh";

    // The baseline is taken after both loads, because loading sends status reports too.
    const int sent = bench.Count(QStringLiteral("ChannelPage_SetSessionStatus"));
    emit Heartbeat(*page)->Tick();
    ASSERT_TRUE(WaitUntil([&] { return bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")) > sent; }, 5000));
    // The wait above ends at the first report. This pause lets a second one arrive, as a handler
    // connected twice would send it, before the exact count is checked.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")), sent + 1) << "one handler per tick";
    EXPECT_TRUE(Heartbeat(*page)->IsEnabled()) << "the tick re-arms the heartbeat";
}

TEST_F(MainPageAuthTest, ALoadThatANewerOneOvertakesStops)
{
    auto page = bench.NewPage();
    MainPageBench::SignIn();
    // Started but not waited for, so the second load begins while this one is still pending.
    auto first = page->UpdateAuthData();
    CorvaneTest::Run(page->UpdateAuthData());
    // The overtaken task must still finish, not hang. Had it carried on with its work, it would
    // have opened a second connection, and the pause below leaves time for that to show.
    ASSERT_TRUE(WaitUntil([&] { return first.isReady(); }, 5000));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(bench.pubsub.Socket.ConnectionCount(), 1);
}

TEST_F(MainPageAuthTest, AFailedHeartbeatIsTriedAgain)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    // Replaces the normal reply with a GraphQL error for later reports; the load above has already
    // had its good answers.
    bench.gql.AnswerJson(
        QStringLiteral("ChannelPage_SetSessionStatus"), { { "errors", { { { "message", "busy" } } } } });
    const int sent = bench.Count(QStringLiteral("ChannelPage_SetSessionStatus"));
    emit Heartbeat(*page)->Tick();
    ASSERT_TRUE(WaitUntil([&] { return bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")) > sent; }, 5000));
    // The request is counted when it reaches the service, before the page has dealt with the
    // error, so the re-arming is waited for.
    EXPECT_TRUE(WaitUntil([&] { return Heartbeat(*page)->IsEnabled(); }, 5000));
}

TEST_F(MainPageAuthTest, HeartbeatReportsIdleWhileTheWindowIsInactive)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    // Static, so it outlasts the page; the bench's destructor resets it.
    MainPage::CurrentActivity =
        CorvaneApi::Data::Activity { QStringLiteral("WATCHING"), QStringLiteral("44"), QString() };
    struct Case {
        bool active;
        const char* sent;
        CorvaneApi::SessionStatus shown;
        const char* colour;
    };
    // Idle comes first, so the second case also proves that a page already marked idle returns to
    // online.
    for (const Case& c : { Case { false, "IDLE", CorvaneApi::SessionStatus::Idle, "darkorange" },
             Case { true, "ONLINE", CorvaneApi::SessionStatus::Online, "greenyellow" } }) {
        MainPage::_windowActive = c.active;
        const int sent = bench.Count(QStringLiteral("ChannelPage_SetSessionStatus"));
        emit Heartbeat(*page)->Tick();
        ASSERT_TRUE(
            WaitUntil([&] { return bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")) > sent; }, 5000));
        // The wait above ensures that a new status report has arrived; the last operation recorded
        // is taken to be that one.
        const auto input = bench.gql.Router().Operations().last().at("variables").at("input");
        EXPECT_EQ(input.at("availability"), c.sent);
        EXPECT_EQ(input.at("activity").at("userID"), "44") << "what the viewer watches goes with it";
        EXPECT_EQ(page->CurrentStatus(), c.shown);
        EXPECT_EQ(page->StatusColor(), QColor(QString::fromLatin1(c.colour)));
    }
}

TEST_F(MainPageAuthTest, AnIdleViewerIsOnlineAgainAfterTheWindowStayedActive)
{
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    MainPage::_windowActive = false;
    // Counted afresh on each call, since the test takes a new baseline for each of its two
    // reports.
    const auto sentCount = [&] { return bench.Count(QStringLiteral("ChannelPage_SetSessionStatus")); };
    int sent = sentCount();
    emit Heartbeat(*page)->Tick();
    ASSERT_TRUE(WaitUntil([&] { return sentCount() > sent; }, 5000));
    ASSERT_EQ(page->CurrentStatus(), CorvaneApi::SessionStatus::Idle);

    auto& view = Platform::ApplicationView::GetForCurrentView();
    sent = sentCount();
    emit view.Activated(true);
    EXPECT_TRUE(MainPage::_windowActive);
    // Four seconds must pass in silence and the report must follow within five more. The
    // heartbeat's 30 seconds are too long for it to be mistaken for this report.
    WaitUntil([] { return false; }, 4000);
    EXPECT_EQ(sentCount(), sent) << "not before the window stayed active for a while";
    ASSERT_TRUE(WaitUntil([&] { return sentCount() > sent; }, 5000));
    EXPECT_EQ(bench.gql.Router().Operations().last().at("variables").at("input").at("availability"), "ONLINE");
    EXPECT_TRUE(WaitUntil([&] { return page->CurrentStatus() == CorvaneApi::SessionStatus::Online; }, 5000));
    EXPECT_EQ(page->StatusColor(), QColor(QStringLiteral("greenyellow")));
}

TEST_F(MainPageAuthTest, RefreshRenewsTheChannelListsButNotTheFriends)
{
    bench.AnswerSideLists(1, 1, { { "601", "delta", "ONLINE" } });
    auto page = bench.NewPage();
    bench.LoadSignedIn(*page);
    auto* refresh = page->findChild<Platform::DispatcherTimer*>(QStringLiteral("UpdatePanelTimer"));
    EXPECT_TRUE(refresh->IsEnabled());
    EXPECT_EQ(refresh->Interval(), std::chrono::minutes(15));

    // Both channel lists grow and a second online friend appears. A refresh that also renewed the
    // friends would therefore show two friend rows instead of one.
    bench.AnswerSideLists(3, 2, { { "601", "delta", "ONLINE" }, { "603", "fox", "ONLINE" } });
    emit refresh->Tick();
    // Waits for the new row count, three instead of one, because the tick only starts the reload.
    ASSERT_TRUE(WaitUntil([&] { return MainPageBench::Rows(*page, "LiveChannelLV").size() == 3; }, 5000));
    EXPECT_EQ(MainPageBench::Rows(*page, "RecmdChannelLV").size(), 2);
    EXPECT_EQ(MainPageBench::Rows(*page, "OnlineFriendsLV").size(), 1);
}

TEST_F(MainPageAuthTest, RefreshButtonHandsItsAnimationToThePageThatReloads)
{
    auto page = bench.NewPage();
    QObject* sender = nullptr;
    auto connection = QObject::connect(
        &Corvane::RefreshHelper::Events(), &Corvane::RefreshHelper::RefreshRequested, [&](QObject* s) { sender = s; });
    emit page->findChild<QToolButton*>(QStringLiteral("RefreshBtn"))->clicked();
    // The events object is shared and the lambda writes to a local variable, so the connection
    // must not outlive this test.
    QObject::disconnect(connection);
    EXPECT_EQ(sender, page->findChild<QAbstractAnimation*>(QStringLiteral("RefreshSB")));
    // Needed beside the comparison above, which would also hold if no signal came and no animation
    // were found.
    EXPECT_NE(sender, nullptr);
}

TEST_F(MainPageAuthTest, WhisperBadgeShowsAtMost99)
{
    auto page = bench.NewPage();
    auto* whispers = page->findChild<Corvane::WhisperUC*>(QStringLiteral("WhispersControl"));
    ASSERT_NE(whispers, nullptr);
    const auto* border = page->findChild<QWidget*>(QStringLiteral("UnreadCountBorder"));
    const auto* text = page->findChild<QLabel*>(QStringLiteral("UnreadText"));
    struct Case {
        qint64 count;
        bool shown;
        QString text;
    };
    // The same page takes the counts in turn, so 99 after 0 also checks that a hidden badge comes
    // back. Counts above 99 stop there, 250 showing 99, and zero or a negative count hides the
    // badge.
    for (const Case& c : { Case { 5, true, "5" }, Case { 0, false, {} }, Case { 99, true, "99" },
             Case { 100, true, "99" }, Case { 250, true, "99" }, Case { -3, false, {} } }) {
        emit whispers->UnreadCountChanged(c.count);
        // isHidden tells whether the widget itself was hidden, while isVisible would be false
        // throughout because the page is never shown.
        EXPECT_EQ(!border->isHidden(), c.shown) << c.count;
        if (c.shown)
            EXPECT_EQ(text->text(), c.text) << c.count;
    }
}

} // namespace
