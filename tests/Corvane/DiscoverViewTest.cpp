/*
 * Tests the discover page against a local service that answers or refuses the request for its
 * shelves. They follow the page from loading to shelves or to a failure with a retry button, then
 * through returning to it and refreshing it. Replies arrive through the event loop, so each test
 * starts an action and then waits for a visible result or a request count.
 */
#include "Helpers/RefreshHelper.h"
#include "PageBench.h"
#include "TestEnvironment.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/SectionVM.h"
#include "Views/DiscoverView.h"
#include "WaitUntil.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

const QString Shelves = QStringLiteral("Shelves");

// The stand-in shelves with a first title that looks like markup.
json MarkupTitledShelves(const PageBench& bench)
{
    // Starts from the stored reply and replaces one title. The list of tokens is null, so the
    // fallback title is the text that has to appear.
    json reply = bench.Fixture(Shelves);
    reply["data"]["shelves"]["edges"][0]["node"]["title"] = {
        { "key", "k" }, { "fallbackLocalizedTitle", "<b>Live</b> & more" }, { "localizedTitleTokens", nullptr }
    };
    return reply;
}

TEST(DiscoverViewTest, ShelvesShowTheirTitleAsTextOverAGridOfTheirItems)
{
    PageBench bench;
    const json reply = MarkupTitledShelves(bench);
    bench.AnswerWith(Shelves, [reply](const json&) { return reply; });
    DiscoverView* page = bench.Open<DiscoverView>();
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));

    ASSERT_EQ(page->Sections().size(), 2); // the null shelf of the reply is left out
    const auto titles = page->LV()->findChildren<QLabel*>(QStringLiteral("ShelfTitle"));
    const auto grids = page->LV()->findChildren<ItemsGV*>();
    // The sizes are asserted because titles, grids and sections are indexed in parallel below.
    ASSERT_EQ(titles.size(), 2);
    ASSERT_EQ(grids.size(), 2);
    EXPECT_EQ(titles[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(titles[0]->text(), "<b>Live</b> & more");
    EXPECT_EQ(titles[1]->text(), page->Sections()[1]->Data->Title);
    for (int shelf = 0; shelf < 2; ++shelf) {
        EXPECT_EQ(grids[shelf]->DesiredWidth(), page->Sections()[shelf]->Data->ThumbWidth);
        EXPECT_EQ(ItemsOf(grids[shelf]->ItemsSource()).size(), page->Sections()[shelf]->Data->Items.size());
    }
    EXPECT_NE(grids[0]->DesiredWidth(), grids[1]->DesiredWidth()) << "a shelf with categories has narrower items";
}

TEST(DiscoverViewTest, LoadsOnceAndAfterAFailureAgainOnTheNextArrival)
{
    PageBench bench;
    bench.Refuse(Shelves);
    DiscoverView* page = bench.Open<DiscoverView>();
    // The first request must have arrived, and been refused, before the answer is changed;
    // otherwise the page might load at the first attempt.
    ASSERT_TRUE(bench.WaitForCount(Shelves, 1));
    EXPECT_FALSE(WaitUntil([&] { return page->IsLoaded(); }, 300));

    bench.Answer(Shelves);
    // Going away and back counts as a new arrival, yet it brings back the same page object, so
    // what the page knows about its earlier load is kept.
    bench.frame.Navigate<ElsewherePage>();
    bench.frame.GoBack();
    ASSERT_EQ(bench.frame.Content(), page);
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));
    EXPECT_FALSE(page->Sections().isEmpty());

    bench.frame.Navigate<ElsewherePage>();
    bench.frame.GoBack();
    // Request one was refused and request two loaded the page, so a third would mean that a loaded
    // page had loaded again.
    EXPECT_FALSE(bench.WaitForCount(Shelves, 3, 300)) << "a loaded page does not load on arrival";
}

TEST(DiscoverViewTest, ALoadSaysItIsOnItsWayAndAFailedOneOffersToTryAgain)
{
    PageBench bench;
    bench.Refuse(Shelves);
    DiscoverView* page = bench.Open<DiscoverView>();
    // Checked before the event loop can deliver the refusal, while the load is still under way.
    // isVisibleTo looks at the widget's state within the page, whether or not the page itself is
    // on screen.
    EXPECT_TRUE(page->Status().Text->isVisibleTo(page));
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("Loading…"));
    EXPECT_FALSE(page->Status().Retry->isVisibleTo(page));
    // The retry button appears once the failure has been handled, so the text can be compared
    // right after this wait.
    ASSERT_TRUE(WaitUntil([&] { return page->Status().Retry->isVisibleTo(page); }, 5000));
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("The discover page could not be loaded."));

    bench.Answer(Shelves);
    page->Status().Retry->click();
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));
    EXPECT_FALSE(page->Status().Text->isVisibleTo(page));
    EXPECT_FALSE(page->Status().Retry->isVisibleTo(page));
}

TEST(DiscoverViewTest, RefreshReloadsAndAFailedOneStopsItsAnimationAndKeepsTheShelves)
{
    PageBench bench;
    bench.Answer(Shelves);
    DiscoverView* page = bench.Open<DiscoverView>();
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }, 5000));
    // Keeps the list from before the refresh. The sections are held by pointer, so an equal list
    // later means the very same sections, not reloaded ones that look alike.
    const auto shown = page->Sections();
    QVariantAnimation animation;
    // Runs for 100 seconds a round and loops without end, so if it stops within the wait, the
    // refresh has stopped it.
    animation.setDuration(100000);
    animation.setLoopCount(-1);

    bench.Refuse(Shelves);
    RefreshHelper::RequestRefresh(&animation);
    // The request itself starts the animation; the test has not done so.
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    ASSERT_TRUE(WaitUntil([&] { return animation.state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_EQ(page->Sections(), shown);

    const json reply = MarkupTitledShelves(bench);
    bench.AnswerWith(Shelves, [reply](const json&) { return reply; });
    RefreshHelper::RequestRefresh(&animation);
    // The new sections are the sign that the reload is done, and the animation must already have
    // stopped by then.
    ASSERT_TRUE(WaitUntil([&] { return page->Sections() != shown; }, 5000));
    EXPECT_EQ(page->Sections()[0]->Data->Title, "<b>Live</b> & more");
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

} // namespace
