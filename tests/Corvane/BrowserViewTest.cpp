/*
 * Exercises the browsing page from first arrival through sorting, tag filtering, switching list
 * type, failure and refresh. The page turns each choice into a request and shows the reply as a
 * new item model, so the tests check both the variables sent and the model shown. A recorded
 * request does not mean that its list is on screen yet, which is why many checks wait a second
 * time. Replies can be refused or held back to show that failures keep the old list and that late
 * replies are ignored.
 */
#include "Data/MyCollection.h"
#include "Helpers/RefreshHelper.h"
#include "PageBench.h"
#include "TestEnvironment.h"
#include "UserControls/BrowserFilterUC.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/GameVM.h"
#include "Views/BrowserView.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

const QString Categories = QStringLiteral("BrowsePage_AllDirectories");
const QString Lives = QStringLiteral("BrowsePage_Popular");

class BrowserViewTest : public ::testing::Test {
protected:
    // Both lists have a reply before a page is opened; a test that needs a failure replaces the
    // reply before it opens or refreshes the page.
    BrowserViewTest()
    {
        bench.Answer(Categories);
        bench.Answer(Lives);
    }

    BrowserView* OpenLoaded()
    {
        BrowserView* page = bench.Open<BrowserView>();
        EXPECT_TRUE(WaitUntil([&] { return page->GV()->ItemsSource() != nullptr; }, 5000));
        return page;
    }

    // Switches to live channels and waits for their list.
    void ShowLives(BrowserView* page)
    {
        page->TypeCBB()->setCurrentIndex(1);
        // The category list may still be shown while the live list loads, so the wait looks at the
        // type of the collection and not merely for a model.
        EXPECT_TRUE(WaitUntil([&] { return qobject_cast<MyCollection*>(page->GV()->ItemsSource())
                                           && static_cast<MyCollection*>(page->GV()->ItemsSource())->Type()
                                                  == MyCollectionType::BrowserLiveChannels; },
                              5000));
    }

    static void Choose(BrowserView* page, const QString& id)
    {
        // The id doubles as the title, so the tags in a request can be compared with the chosen
        // text.
        emit page->FilterUC()->SB()->SuggestionChosen(QVariant::fromValue(CorvaneApi::Data::MTag{ id, id }));
    }

    PageBench bench;
};

TEST_F(BrowserViewTest, FirstArrivalShowsTheCategoriesWithTheCategoryTags)
{
    BrowserView* page = OpenLoaded();
    ASSERT_EQ(bench.Count(Categories), 1);
    const json variables = bench.LastVariables(Categories);
    EXPECT_EQ(variables["options"]["tags"], json::array());
    // A null cursor asks for the first page of the list.
    EXPECT_TRUE(variables["cursor"].is_null());
    const auto items = ItemsOf(page->GV()->ItemsSource());
    ASSERT_EQ(items.size(), bench.Fixture(Categories)["data"]["directoriesWithTags"]["edges"].size());
    EXPECT_TRUE(std::dynamic_pointer_cast<GameVM>(items.front()));
    EXPECT_EQ(page->GV()->DesiredWidth(), BrowserView::CategoryWidth);
    // Sorting applies to live channels only, so the box is hidden while categories show.
    EXPECT_TRUE(page->SortCBB()->isHidden());
    EXPECT_TRUE(page->IsLoaded());
    // The tags are loaded separately from the list, so their search may come after the page has
    // its items.
    ASSERT_TRUE(WaitUntil([&] { return !bench.TagSearches().isEmpty(); }, 5000));
    EXPECT_TRUE(bench.TagSearches()[0].contains("SCOPE_CATEGORY"));
}

TEST(BrowserViewSortTest, LiveChannelsFollowTheSortBoxFromTheirFirstLoad)
{
    const QStringList words{ "VIEWER_COUNT", "VIEWER_COUNT_ASC", "RECENT" };
    // Each sort order gets a bench and page of its own, so the request counts start from zero and
    // the order is in place before live channels are first loaded.
    for (int chosen = 0; chosen < words.size(); ++chosen) {
        SCOPED_TRACE(words[chosen].toStdString());
        PageBench bench;
        bench.Answer(Categories);
        bench.Answer(Lives);
        BrowserView* page = bench.Open<BrowserView>();
        ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));

        // Chosen while categories still show: this must send no request, yet be remembered for the
        // first live load.
        page->SortCBB()->setCurrentIndex(chosen);
        page->TypeCBB()->setCurrentIndex(1);
        ASSERT_TRUE(bench.WaitForCount(Lives, 1));
        EXPECT_EQ(bench.Count(Lives), 1) << "a sort chosen while categories show loads nothing";
        EXPECT_EQ(bench.LastVariables(Lives)["options"]["sort"], words[chosen].toStdString());
        ASSERT_TRUE(WaitUntil([&] { return !FirstStreamLogin(page->GV()->ItemsSource()).isEmpty(); }, 5000));
        EXPECT_FALSE(page->SortCBB()->isHidden());
        EXPECT_EQ(page->GV()->DesiredWidth(), BrowserView::LiveWidth);
        EXPECT_EQ(bench.LastVariables("TopTags")["showTopTagsByCategory"], false);

        // Steps to the following order and wraps at the end: from index 2 the next is (2 + 1) % 3
        // = 0, so the index differs from the current one and the box reports a change.
        const int next = (chosen + 1) % words.size();
        page->SortCBB()->setCurrentIndex(next);
        ASSERT_TRUE(bench.WaitForCount(Lives, 2));
        EXPECT_EQ(bench.LastVariables(Lives)["options"]["sort"], words[next].toStdString());
    }
}

TEST_F(BrowserViewTest, TagsNarrowTheListOnceEachAndRemovingTheLastReloadsUnfiltered)
{
    BrowserView* page = OpenLoaded();
    Choose(page, "t1");
    // The second choice of the same tag must send nothing; a further request would show up in the
    // list of tags compared below.
    Choose(page, "t1");
    ASSERT_TRUE(bench.WaitForCount(Categories, 2));
    page->FilterUC()->RemoveTagBtn_Click("t1");
    ASSERT_TRUE(bench.WaitForCount(Categories, 3));
    QList<json> tags;
    for (const json& variables : bench.Variables(Categories))
        tags << variables["options"]["tags"];
    // In order: the first load without tags, the load narrowed to t1, and the unfiltered load
    // after its removal.
    EXPECT_EQ(tags, (QList<json>{ json::array(), json::array({ "t1" }), json::array() }));

    auto* list = qobject_cast<MyCollection*>(page->GV()->ItemsSource());
    // The model is read again on each pass, because a reload puts a new collection in place of the
    // old one.
    ASSERT_TRUE(WaitUntil([&] { list = qobject_cast<MyCollection*>(page->GV()->ItemsSource());
                                return list && std::get<CategoriesParams>(list->Params()).Tags == QStringList{}; },
                          5000));
}

TEST_F(BrowserViewTest, ChangingTheListTypeStartsUnfiltered)
{
    BrowserView* page = OpenLoaded();
    ShowLives(page);
    Choose(page, "t9");
    // Showing the live channels was the first request and the chosen tag makes the second.
    ASSERT_TRUE(bench.WaitForCount(Lives, 2));
    EXPECT_EQ(bench.LastVariables(Lives)["options"]["tags"], json::array({ "t9" }));

    page->TypeCBB()->setCurrentIndex(0);
    EXPECT_TRUE(page->FilterUC()->CurrentTags().isEmpty()) << "emptied before the list is asked for";
    ASSERT_TRUE(bench.WaitForCount(Categories, 2));
    EXPECT_EQ(bench.LastVariables(Categories)["options"]["tags"], json::array());
}

TEST_F(BrowserViewTest, ATagChosenDuringTheFirstLoadWinsOverItsReply)
{
    bench.AnswerWith(Categories, [this](const json& operation) {
        // Writes the tags of each request into the names of its own reply, so the first item shown
        // tells which request it came from: "[]" for the first load, and the text ["t1"] for the
        // filtered one.
        return EditedReply(bench, Categories, [&](json& node) {
            node["name"] = operation["variables"]["options"]["tags"].dump();
        });
    });
    // Only the next request is held, so the unfiltered first load waits at the server while the
    // filtered one overtakes it.
    bench.HoldNext(Categories);
    BrowserView* page = bench.Open<BrowserView>();
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    Choose(page, "t1");
    const auto firstName = [&] {
        const auto items = ItemsOf(page->GV()->ItemsSource());
        const auto game = items.isEmpty() ? nullptr : std::dynamic_pointer_cast<GameVM>(items.front());
        return game ? game->Data->Name : QString();
    };
    ASSERT_TRUE(WaitUntil([&] { return firstName() == R"(["t1"])"; }, 5000));

    bench.Release();
    // The overtaken reply is given 700 ms to arrive and must not replace the filtered list.
    EXPECT_FALSE(WaitUntil([&] { return firstName() != R"(["t1"])"; }, 700));
    EXPECT_EQ(page->FilterUC()->CurrentTags(), QStringList{ "t1" });
    EXPECT_TRUE(page->IsLoaded());
}

TEST_F(BrowserViewTest, AFailedFirstLoadIsTriedAgainOnTheNextArrival)
{
    bench.Refuse(Categories);
    BrowserView* page = bench.Open<BrowserView>();
    ASSERT_TRUE(bench.WaitForCount(Categories, 1));
    // A failed load must leave the page both without items and not marked as loaded, since a page
    // that counted as loaded would not try again on the next arrival.
    EXPECT_FALSE(WaitUntil([&] { return page->IsLoaded() || page->GV()->ItemsSource(); }, 300));

    bench.Answer(Categories);
    // Leaving and coming back is what raises a new arrival; the frame hands back the same page
    // object, so its state from the failed load is still there.
    bench.frame.Navigate<ElsewherePage>();
    bench.frame.GoBack();
    ASSERT_EQ(bench.frame.Content(), page) << "the page is kept";
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));
    EXPECT_FALSE(ItemsOf(page->GV()->ItemsSource()).isEmpty());
}

TEST_F(BrowserViewTest, ALoadSaysItIsOnItsWayAndAFailedOneOffersToTryAgain)
{
    bench.Refuse(Categories);
    BrowserView* page = bench.Open<BrowserView>();
    // Read right after opening, before any waiting, so the message must be up while the request is
    // still on its way.
    EXPECT_TRUE(page->Status().Text->isVisibleTo(page));
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("Loading…"));
    ASSERT_TRUE(WaitUntil([&] { return page->Status().Retry->isVisibleTo(page); }, 5000));
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("This list could not be loaded."));

    bench.Answer(Categories);
    page->Status().Retry->click();
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));
    // Success has to take the message away again, not just fill the list.
    EXPECT_FALSE(page->Status().Text->isVisibleTo(page));
    EXPECT_FALSE(ItemsOf(page->GV()->ItemsSource()).isEmpty());
}

TEST_F(BrowserViewTest, RefreshRunsTheAnimationAndStopsItAlsoWhenTheReloadFails)
{
    BrowserView* page = OpenLoaded();
    QAbstractItemModel* shown = page->GV()->ItemsSource();
    QVariantAnimation animation;
    // Long and endlessly repeated, so the animation cannot finish by itself during the test: if it
    // stops, the page stopped it.
    animation.setDuration(100000);
    animation.setLoopCount(-1);

    bench.Refuse(Categories);
    // Holding the refusal keeps the reload under way long enough to see the animation running.
    bench.HoldNext(Categories);
    RefreshHelper::RequestRefresh(&animation);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    bench.Release();
    ASSERT_TRUE(WaitUntil([&] { return animation.state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_EQ(page->GV()->ItemsSource(), shown) << "a failed reload keeps the list";

    bench.Answer(Categories);
    RefreshHelper::RequestRefresh(&animation);
    // A successful reload is recognised by a different model object; the contents could well be
    // the same.
    ASSERT_TRUE(WaitUntil([&] { return page->GV()->ItemsSource() != shown; }, 5000));
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

} // namespace
