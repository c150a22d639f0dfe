/*
 * Opens the browsing pages through the registered page entries and through a clicked item, then
 * checks which page the frame shows and what it requested. The fixture registers the pages and
 * points the shell's static frame at the bench's frame, which must happen before any navigation.
 * Replies are set before navigating, because a page may send its request on arrival.
 */
#include "Helpers/ItemNavigation.h"
#include "MainPage.h"
#include "PageBench.h"
#include "TestEnvironment.h"
#include "ViewModels/GameVM.h"
#include "Views/BrowsePages.h"
#include "Views/BrowserView.h"
#include "Views/DiscoverView.h"
#include "Views/GameView.h"
#include "Views/SearchView.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

namespace {

using namespace Corvane;

// The shell reaches the browsing pages only through what the program registered.
class BrowsePagesTest : public ::testing::Test {
protected:
    BrowsePagesTest()
    {
        RegisterBrowsePages();
        MainPage::MFrame = &bench.frame;
    }
    ~BrowsePagesTest() override
    {
        // This body runs before the bench member is destroyed, so the static pointer is cleared
        // while the frame it points to still exists.
        MainPage::MFrame = nullptr;
        // The entries are static, so they are emptied to keep this registration from reaching
        // other tests.
        ShellPages::Discover = ShellPages::Browser = ShellPages::Search = ShellPages::Game = {};
    }

    PageBench bench;
};

TEST_F(BrowsePagesTest, TheMenuEntriesAndSearchesOpenTheirPages)
{
    EXPECT_TRUE(ShellPages::Discover.Is<DiscoverView>());
    EXPECT_TRUE(ShellPages::Browser.Is<BrowserView>());

    bench.Answer("SearchResultsPage_SearchResults");
    ASSERT_TRUE(bench.frame.Navigate(ShellPages::Search, QStringLiteral("alpha")));
    EXPECT_TRUE(bench.frame.SourcePageType().Is<SearchView>());
    ASSERT_TRUE(bench.WaitForCount("SearchResultsPage_SearchResults", 1));
    EXPECT_EQ(bench.LastVariables("SearchResultsPage_SearchResults")["query"], "alpha");

    bench.Answer("Directory_DirectoryBanner");
    // Opened by name alone, the page has to ask for the category's banner, unlike the page opened
    // from a clicked item in the next test.
    ASSERT_TRUE(bench.frame.Navigate(ShellPages::Game, QStringLiteral("Just Chatting")));
    EXPECT_TRUE(bench.frame.SourcePageType().Is<GameView>());
    ASSERT_TRUE(bench.WaitForCount("Directory_DirectoryBanner", 1));
}

TEST_F(BrowsePagesTest, AClickedCategoryOpensTheCategoryPageOnIt)
{
    auto data = std::make_shared<CorvaneApi::Data::Game>();
    data->Id = "33";
    data->Name = "Celeste";
    auto game = std::make_shared<GameVM>(data);

    ASSERT_TRUE(PerformNavigation(ItemNavigation(game, ItemsControlKind::Grid)));
    auto* page = qobject_cast<GameView*>(bench.frame.Content());
    ASSERT_TRUE(page);
    // The page holds the very object that was clicked, not an equal copy, as the shared pointers
    // are compared.
    EXPECT_EQ(page->Data(), game);
    EXPECT_EQ(bench.Count("Directory_DirectoryBanner"), 0) << "a clicked category is not fetched again";
}

} // namespace
