/*
 * Drives the page of followed channels and categories inside a real frame against a fake service,
 * and watches which requests each action causes. Its tabs load on first showing and then keep
 * their lists, until a refresh, a failure or a change of account makes them load again. Tests
 * register answers first, then open the page, switch tabs by index and wait for the tab to report
 * itself loaded. Replies can be held back and released later to test what happens when they arrive
 * after the viewer has gone.
 */
#include "SocialService.h"

#include "Data/ItemList.h"
#include "Frame.h"
#include "Helpers/RefreshHelper.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/GameVM.h"
#include "Views/FollowingView.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using Corvane::FollowingView;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

json Games(const std::vector<std::pair<std::string, std::optional<int>>>& games)
{
    json nodes = json::array();
    // Raised before use, so the ids start at 31.
    int id = 30;
    for (const auto& [name, viewers] : games) {
        json node = { { "id", std::to_string(++id) }, { "name", name }, { "displayName", name }, { "tags", json::array() }, { "__typename", "Game" } };
        // A category without a count has no such member at all, rather than a null one.
        if (viewers)
            node["viewersCount"] = *viewers;
        nodes.push_back(node);
    }
    return { { "data", { { "currentUser", { { "id", "100" }, { "followedGames", { { "nodes", nodes } } } } } } } };
}

QStringList GameNames(Corvane::ItemsGV* grid)
{
    QStringList names;
    // A grid without a source yields an empty list, and an item that is no category or has no data
    // yields "?", so neither crashes the comparison.
    auto* list = grid->ItemsSource();
    for (int row = 0; list && row < list->rowCount(); ++row) {
        auto game = std::dynamic_pointer_cast<Corvane::GameVM>(list->index(row, 0).data(Qt::UserRole).value<Corvane::ItemPtr>());
        names << (game && game->Data ? game->Data->Name : QStringLiteral("?"));
    }
    return names;
}

class FollowingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.resize(900, 700);
        // isVisible() is true only when all parents are shown too, so the visibility checks need
        // the frame on screen.
        frame.show();
        service.Fixture("FollowingLive_CurrentUser");
        service.Fixture("FollowingHosts_CurrentUser");
        // Deliberately unsorted, with a tie and a missing count, for the order check in the
        // categories test.
        service.Answer("FollowingGames_CurrentUser", Games({ { "fifty", 50 }, { "none", std::nullopt }, { "nine", 900 }, { "also50", 50 } }));
    }

    FollowingView* Open()
    {
        frame.Navigate<FollowingView>();
        return qobject_cast<FollowingView*>(frame.Content());
    }

    // Declared before the frame, so the frame and its page are destroyed while the service still
    // exists.
    SocialService service;
    Platform::Frame frame;
};

TEST_F(FollowingViewTest, SignedOutShowsTheIconAndSigningInLoadsTheSelectedTab)
{
    FollowingView* page = Open();
    // The condition never holds, so this processes events for the full time and gives an unwanted
    // request the chance to show up.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(page->NoAuthIcon->isVisible());
    EXPECT_FALSE(page->PV->isVisible());
    EXPECT_TRUE(service.received.isEmpty());

    service.SignIn();
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(0); }, 5000));
    EXPECT_FALSE(page->NoAuthIcon->isVisible());
    EXPECT_TRUE(page->PV->isVisible());
    EXPECT_GT(page->GV->ItemsSource()->rowCount(), 0);
}

TEST_F(FollowingViewTest, TabsLoadOnceAndCategoriesComeByViewers)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    FollowingView* page = Open();
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(0); }, 5000));
    page->PV->setCurrentIndex(2);
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(2); }, 5000));
    // 900 comes first, the two categories with 50 keep the order of the reply, and the one without
    // a count goes last.
    EXPECT_EQ(GameNames(page->CateGV), (QStringList{ "nine", "fifty", "also50", "none" }));

    page->PV->setCurrentIndex(0);
    page->PV->setCurrentIndex(2);
    frame.Navigate<FollowingView>();
    EXPECT_EQ(frame.Content(), page) << "the page is kept in the frame's cache";
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(service.Count("FollowingLive_CurrentUser"), 1);
    EXPECT_EQ(service.Count("FollowingGames_CurrentUser"), 1);

    // A plain object is enough as the argument, since this test looks at the requests and not at
    // an animation.
    QObject animation;
    Corvane::RefreshHelper::RequestRefresh(&animation);
    ASSERT_TRUE(service.WaitForCount("FollowingGames_CurrentUser", 2)) << "refresh loads the tab shown again";
    // A refresh also marks the hidden tabs as not loaded, so they fetch anew when next shown.
    EXPECT_FALSE(page->TabLoaded(0));
}

TEST_F(FollowingViewTest, FailedTabIsTriedAgain)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    service.Refuse("FollowingHosts_CurrentUser");
    FollowingView* page = Open();
    page->PV->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return page->RetryBtn->isVisible(); }, 5000));
    EXPECT_TRUE(page->StatusTB->isVisible());

    service.Fixture("FollowingHosts_CurrentUser");
    // Setting the index a tab widget already has emits no change, so the test must leave the tab
    // and come back.
    page->PV->setCurrentIndex(0);
    page->PV->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(1); }, 5000)) << "showing the tab again tries again";
    EXPECT_FALSE(page->RetryBtn->isVisible());
}

TEST_F(FollowingViewTest, AccountChangeLeavesNothingOfThePreviousViewer)
{
    service.bench.StoreToken(QStringLiteral("first-token"));
    FollowingView* page = Open();
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(0); }, 5000));
    page->PV->setCurrentIndex(2);
    service.hold = [](const QString& name, const json&) { return name == "FollowingGames_CurrentUser"; };
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));

    service.SignOut();
    // Checked without a wait: the lists have to be gone by the time SignOut returns.
    for (auto* grid : { page->GV, page->HostsGV, page->CateGV, page->VideosGV, page->ChannelsGV })
        EXPECT_EQ(grid->ItemsSource(), nullptr) << grid->objectName().toStdString();
    EXPECT_TRUE(page->NoAuthIcon->isVisible());
    // Cleared before the release so that later requests pass freely. The old reply then goes out
    // to a page that is already signed out.
    service.hold = nullptr;
    service.ReleaseHeld();
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(page->CateGV->ItemsSource(), nullptr) << "the previous viewer's late reply was dropped";

    service.Answer("FollowingGames_CurrentUser", Games({ { "second", 1 } }));
    service.SignIn(QStringLiteral("second-token"));
    // Tab 2 stayed selected through the change of account, so it is the one that loads for the new
    // viewer.
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(2); }, 5000));
    EXPECT_EQ(GameNames(page->CateGV), QStringList{ "second" });
    EXPECT_FALSE(page->TabLoaded(0)) << "the other tabs load for the new viewer when shown";
}

} // namespace
