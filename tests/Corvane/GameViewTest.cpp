/*
 * Exercises the category page: its header, the live, video and clip tabs, the choices that filter
 * them, refreshing, and the follow button. A page is opened either with a ready category item or
 * with a bare name that it has to look up first. The bench answers, refuses or holds operations by
 * name, counts them and keeps their last variables, and the tests read those to see what the page
 * asked for. Counts run on for as long as the bench lives, so looped cases compare with the count
 * taken before each pass.
 */
#include "Data/MyCollection.h"
#include "Helpers/ItemNavigation.h"
#include "Helpers/RefreshHelper.h"
#include "PageBench.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "UserControls/BrowserFilterUC.h"
#include "UserControls/LanguangeSelectionBtn.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/GameVM.h"
#include "Views/GameView.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// The bench registers answers and counts requests under these exact names, so they have to match
// what the page sends.
const QString Banner = QStringLiteral("Directory_DirectoryBanner");
const QString Lives = QStringLiteral("DirectoryPage_Game");
const QString Videos = QStringLiteral("DirectoryVideos_Game");
const QString Clips = QStringLiteral("ClipsCards__Game");
const QString FollowState = QStringLiteral("FollowGameButton_Game");
const QString Follow = QStringLiteral("FollowGameButton_FollowGame");
const QString Unfollow = QStringLiteral("FollowGameButton_UnfollowGame");

std::shared_ptr<GameVM> Celeste()
{
    auto game = std::make_shared<CorvaneApi::Data::Game>();
    game->Id = "33";
    game->Name = "Celeste";
    // Markup in the name shows whether the header treats it as text: a label that interpreted it
    // would lose the tags.
    game->DisplayName = "<i>Celeste</i>";
    game->ViewersCount = 1500;
    game->Tags = { "Platformer" };
    return std::make_shared<GameVM>(game);
}

class GameViewTest : public ::testing::Test {
protected:
    GameViewTest()
    {
        // The language choice is kept in the settings, outside the page. Without this reset a
        // language picked in one test could turn up in the requests of the next.
        Shared::Settings::SetValue(Shared::Settings::Langs, QStringLiteral("[]"));
        // The follow operations get no answer here; tests that sign in set their own.
        for (const QString& operation : { Banner, Lives, Videos, Clips })
            bench.Answer(operation);
    }

    GameView* OpenLoaded(const QVariant& parameter = QVariant::fromValue(Celeste()))
    {
        GameView* page = bench.Open<GameView>(parameter);
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
        // timeout the page is still returned, without a live list.
        EXPECT_TRUE(WaitUntil([&] { return page->LiveGV()->ItemsSource() != nullptr; }, 5000));
        return page;
    }

    static void ShowTab(GameView* page, int tab)
    {
        page->PV()->setCurrentIndex(tab);
    }

    PageBench bench;
};

TEST_F(GameViewTest, ACategoryItemShowsItsHeaderAsTextAndItsLiveChannels)
{
    GameView* page = OpenLoaded();
    EXPECT_FALSE(page->Header()->isHidden());
    for (QLabel* label : { page->NameTB(), page->ViewersTB(), page->TagsTB() })
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->NameTB()->text(), "<i>Celeste</i>");
    EXPECT_EQ(page->ViewersTB()->text(), "1,500");
    EXPECT_EQ(page->TagsTB()->text(), page->Data()->Tags());
    EXPECT_TRUE(page->FollowBtn()->isHidden()) << "signed out";
    // The item already carries what the header shows, so no lookup is made.
    EXPECT_EQ(bench.Count(Banner), 0);

    const json variables = bench.LastVariables(Lives);
    // The request sends the name in lower case, while the list's parameters checked below keep
    // "Celeste" as it was given.
    EXPECT_EQ(variables["name"], "celeste");
    EXPECT_EQ(variables["options"]["sort"], "VIEWER_COUNT");
    EXPECT_EQ(variables["options"]["tags"], json::array());
    EXPECT_EQ(bench.Count("TopTags"), 1);
    const auto* list = qobject_cast<MyCollection*>(page->LiveGV()->ItemsSource());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Type(), MyCollectionType::GameLiveChannels);
    EXPECT_EQ(std::get<GameLiveChannelsParams>(list->Params()).Game, "Celeste");
    EXPECT_EQ(page->VideosGV()->ItemsSource(), nullptr) << "a tab loads when it is first shown";
}

TEST_F(GameViewTest, ACategoryNameIsFetchedBeforeTheHeaderShows)
{
    // Holding the lookup opens a gap in which the header can be seen to stay hidden.
    bench.HoldNext(Banner);
    GameView* page = bench.Open<GameView>(QStringLiteral("Just Chatting"));
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    // The lookup sends the name unchanged; the lower-case form is used for the live channels once
    // the category is known.
    EXPECT_EQ(bench.LastVariables(Banner)["name"], "Just Chatting");
    EXPECT_TRUE(page->Header()->isHidden());

    bench.Release();
    ASSERT_TRUE(WaitUntil([&] { return page->LiveGV()->ItemsSource() != nullptr; }, 5000));
    EXPECT_FALSE(page->Header()->isHidden());
    EXPECT_EQ(page->NameTB()->text(), "Just Chatting");
    EXPECT_EQ(page->ViewersTB()->text(), "300,000");
    EXPECT_EQ(bench.LastVariables(Lives)["name"], "just chatting");
}

TEST_F(GameViewTest, AFailedCategoryLookupIsAskedAgainOnRefresh)
{
    bench.Refuse(Banner);
    GameView* page = bench.Open<GameView>(QStringLiteral("Just Chatting"));
    ASSERT_TRUE(bench.WaitForCount(Banner, 1));
    // Here the timeout is the good outcome: the refused lookup must leave the page without data.
    EXPECT_FALSE(WaitUntil([&] { return page->Data() != nullptr; }, 300));
    EXPECT_TRUE(page->Header()->isHidden());

    bench.Answer(Banner);
    QVariantAnimation animation;
    animation.setDuration(100000);
    // A loop count of -1 runs until stopped, so the stopped state at the end can only come from an
    // explicit stop and not from time running out.
    animation.setLoopCount(-1);
    RefreshHelper::RequestRefresh(&animation);
    ASSERT_TRUE(WaitUntil([&] { return page->LiveGV()->ItemsSource() != nullptr; }, 5000));
    // One refused lookup and one repeated by the refresh.
    EXPECT_EQ(bench.Count(Banner), 2);
    EXPECT_FALSE(page->Header()->isHidden());
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

TEST_F(GameViewTest, EachTabsFirstLoadUsesWhatItsBoxesShow)
{
    struct Case {
        // Indexes to pick in the three boxes. -1 in videoSort leaves all three untouched, so a row
        // sets either all of them or none.
        int videoSort, videoType, clipPeriod;
        const char* sortWord;
        json broadcastTypes;
        const char* periodWord;
    };
    const QList<Case> cases{
        { -1, -1, -1, "VIEWS", json::array(), "LAST_WEEK" }, // the boxes as the page made them
        { 0, 3, 4, "TIME", json::array({ "highlight" }), "ALL_TIME" },
        { 1, 2, 0, "VIEWS", json::array({ "archive" }), "TRENDING" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortWord);
        const int videosBefore = bench.Count(Videos);
        const int clipsBefore = bench.Count(Clips);
        GameView* page = OpenLoaded();
        // The boxes are changed while the live tab is still shown, so the first load has to read
        // them later, at the moment its own tab appears.
        if (c.videoSort >= 0) {
            page->VideoSortCBB()->setCurrentIndex(c.videoSort);
            page->VideoTypeCBB()->setCurrentIndex(c.videoType);
            page->ClipTypeCBB()->setCurrentIndex(c.clipPeriod);
        }
        ShowTab(page, GameView::VideosTab);
        ASSERT_TRUE(WaitUntil([&] { return page->VideosGV()->ItemsSource() != nullptr; }, 5000));
        EXPECT_EQ(bench.Count(Videos), videosBefore + 1) << "a choice before the tab was shown loads nothing";
        EXPECT_EQ(bench.LastVariables(Videos)["videoSort"], c.sortWord);
        EXPECT_EQ(bench.LastVariables(Videos)["broadcastTypes"], c.broadcastTypes);
        EXPECT_EQ(bench.LastVariables(Videos)["gameName"], "celeste");

        ShowTab(page, GameView::ClipsTab);
        ASSERT_TRUE(WaitUntil([&] { return page->ClipGV()->ItemsSource() != nullptr; }, 5000));
        EXPECT_EQ(bench.Count(Clips), clipsBefore + 1);
        EXPECT_EQ(bench.LastVariables(Clips)["criteria"]["filter"], c.periodWord);
    }
}

TEST_F(GameViewTest, AChoiceReloadsItsTabWithIt)
{
    GameView* page = OpenLoaded();
    // Each choice below is followed by a wait for exactly one more request, so every check reads
    // the variables of the reload it belongs to.
    page->SortCBB()->setCurrentIndex(2);
    ASSERT_TRUE(bench.WaitForCount(Lives, 2));
    EXPECT_EQ(bench.LastVariables(Lives)["options"]["sort"], "RECENT");
    // Emitted directly in place of typing in the box and picking a suggestion.
    emit page->FilterUC()->SB()->SuggestionChosen(QVariant::fromValue(CorvaneApi::Data::MTag{ "t5", "Five" }));
    ASSERT_TRUE(bench.WaitForCount(Lives, 3));
    EXPECT_EQ(bench.LastVariables(Lives)["options"]["tags"], json::array({ "t5" }));
    // The new tag is added to the sort order chosen before and does not reset it.
    EXPECT_EQ(bench.LastVariables(Lives)["options"]["sort"], "RECENT");

    ShowTab(page, GameView::VideosTab);
    ASSERT_TRUE(bench.WaitForCount(Videos, 1));
    page->LangBtn()->OpenFlyout();
    page->LangBtn()->LV()->item(1)->setSelected(true);
    // Read back from the button, so the test does not depend on which language is second in the
    // list. value(0) gives an empty string if nothing was selected.
    const QString code = page->LangBtn()->Langs().value(0);
    // The reload is awaited after the flyout has closed, which ends the selection.
    page->LangBtn()->CloseFlyout();
    ASSERT_TRUE(bench.WaitForCount(Videos, 2));
    EXPECT_EQ(bench.LastVariables(Videos)["languages"], json::array({ code.toStdString() }));
    page->VideoTypeCBB()->setCurrentIndex(4);
    ASSERT_TRUE(bench.WaitForCount(Videos, 3));
    EXPECT_EQ(bench.LastVariables(Videos)["broadcastTypes"], json::array({ "upload" }));
    EXPECT_EQ(bench.LastVariables(Videos)["languages"], json::array({ code.toStdString() }));
    EXPECT_EQ(bench.Count(Clips), 0) << "the clip choices belong to the clips tab";
}

TEST_F(GameViewTest, AReplyOvertakenByANewerChoiceIsNeverShown)
{
    GameView* page = OpenLoaded();
    // Writes the requested sort into the login of the streams, so the grid's content tells which
    // request it came from.
    bench.AnswerWith(Lives, [this](const json& operation) {
        return EditedReply(bench, Lives, [&](json& node) {
            node["broadcaster"]["login"] = operation["variables"]["options"]["sort"];
        });
    });
    // Holds just the next request, the one for index 1. The request for index 2 passes and is
    // shown first.
    bench.HoldNext(Lives);
    page->SortCBB()->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    page->SortCBB()->setCurrentIndex(2);
    ASSERT_TRUE(WaitUntil([&] { return FirstStreamLogin(page->LiveGV()->ItemsSource()) == "RECENT"; }, 5000));

    bench.Release();
    // Expected to time out: for 700 ms after the old reply is released, the first stream must stay
    // the one from the newer choice.
    EXPECT_FALSE(WaitUntil([&] { return FirstStreamLogin(page->LiveGV()->ItemsSource()) != "RECENT"; }, 700));
}

TEST_F(GameViewTest, AFailedFirstLoadOfATabLoadsAgainWhenTheTabIsShownAgain)
{
    GameView* page = OpenLoaded();
    bench.Refuse(Videos);
    ShowTab(page, GameView::VideosTab);
    ASSERT_TRUE(bench.WaitForCount(Videos, 1));
    EXPECT_FALSE(WaitUntil([&] { return page->VideosGV()->ItemsSource() != nullptr; }, 300));

    bench.Answer(Videos);
    // Going to another tab and back is what triggers the new attempt, as setting the same index
    // again would emit nothing.
    ShowTab(page, GameView::LiveTab);
    ShowTab(page, GameView::VideosTab);
    ASSERT_TRUE(WaitUntil([&] { return page->VideosGV()->ItemsSource() != nullptr; }, 5000));
    EXPECT_EQ(bench.Count(Videos), 2);
}

TEST_F(GameViewTest, RefreshReloadsTheTabShownAndAFailedOneStopsItsAnimation)
{
    GameView* page = OpenLoaded();
    // Kept to compare by identity: a failed refresh must leave this very model in place, and a
    // successful one must replace it.
    QAbstractItemModel* shown = page->LiveGV()->ItemsSource();
    QVariantAnimation animation;
    animation.setDuration(100000);
    animation.setLoopCount(-1);

    bench.Refuse(Lives);
    // The refusal itself is held back, so the animation can be seen running before the failure
    // stops it. The test never starts the animation; the refresh request does.
    bench.HoldNext(Lives);
    RefreshHelper::RequestRefresh(&animation);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    bench.Release();
    ASSERT_TRUE(WaitUntil([&] { return animation.state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_EQ(page->LiveGV()->ItemsSource(), shown);

    bench.Answer(Lives);
    RefreshHelper::RequestRefresh(&animation);
    ASSERT_TRUE(WaitUntil([&] { return page->LiveGV()->ItemsSource() != shown; }, 5000));
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

json FollowStateReply(bool followed)
{
    // A default json() is null, so a category that is not followed has "follow" as null, while a
    // followed one has an object with a date.
    return { { "data",
               { { "game",
                   { { "id", "33" },
                     { "self", { { "follow", followed ? json { { "followedAt", "2023-01-01T00:00:00Z" } } : json() } } } } } } } };
}

json ChangeReply(const char* member, bool accepted)
{
    // A refusal carries an error and also a null under the operation's member, so the page cannot
    // take the bare presence of that member as success.
    if (!accepted)
        return { { "errors", { { { "message", "unauthorized" } } } }, { "data", { { member, nullptr } } } };
    return { { "data", { { member, { { "game", { { "id", "33" } } } } } } } };
}

TEST_F(GameViewTest, TheFollowToggleShowsWhatTheServiceAccepted)
{
    struct Case {
        bool followed;
        bool accepted;
    };
    for (const Case c : { Case{ false, true }, Case{ false, false }, Case{ true, true }, Case{ true, false } }) {
        SCOPED_TRACE(testing::Message() << "followed " << c.followed << ", accepted " << c.accepted);
        // Signing in comes before opening the page, because the button stays hidden for a
        // signed-out viewer.
        PageBench::SignIn();
        // The case is captured by value, since the bench keeps the handler after this pass of the
        // loop has ended.
        bench.AnswerWith(FollowState, [c](const json&) { return FollowStateReply(c.followed); });
        bench.AnswerWith(Follow, [c](const json&) { return ChangeReply("followGame", c.accepted); });
        bench.AnswerWith(Unfollow, [c](const json&) { return ChangeReply("unfollowGame", c.accepted); });
        const QString change = c.followed ? Unfollow : Follow;
        const int changesBefore = bench.Count(change);
        GameView* page = OpenLoaded();
        ASSERT_FALSE(page->FollowBtn()->isHidden());
        EXPECT_EQ(bench.LastVariables(FollowState)["name"], "Celeste");
        // The click must wait for the loaded state, or it would toggle from the wrong side and
        // send the opposite operation.
        ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn()->isChecked() == c.followed; }, 5000));

        page->FollowBtn()->click();
        ASSERT_TRUE(bench.WaitForCount(change, changesBefore + 1));
        EXPECT_EQ(bench.LastVariables(change)["input"]["gameID"], "33");
        ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn()->isEnabled(); }, 5000));
        // A click flips a checkable button at once, so a refusal has to put it back: followed and
        // refused ends checked, not followed and accepted ends checked as well.
        EXPECT_EQ(page->FollowBtn()->isChecked(), c.accepted ? !c.followed : c.followed);
    }
}

TEST_F(GameViewTest, SigningInShowsTheToggleWithTheFollowState)
{
    bench.AnswerWith(FollowState, [](const json&) { return FollowStateReply(true); });
    GameView* page = OpenLoaded();
    EXPECT_TRUE(page->FollowBtn()->isHidden());

    PageBench::SignIn();
    // The signal is sent by hand after the bench has signed in, so the page finds the new state
    // when it reacts. The button must appear at once, while its checked state waits for the reply.
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(true);
    EXPECT_FALSE(page->FollowBtn()->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn()->isChecked(); }, 5000));

    PageBench::SignOut();
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    EXPECT_TRUE(page->FollowBtn()->isHidden());
    // The check mark goes together with the button, so it cannot greet the next viewer with the
    // previous one's state.
    EXPECT_FALSE(page->FollowBtn()->isChecked());
}

} // namespace
