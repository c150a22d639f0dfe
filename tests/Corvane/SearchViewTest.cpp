/*
 * Opens the search page against prepared replies and checks the grouped list it builds from them.
 * The reply is set before the page is opened, because opening starts the search; the test then
 * waits for groups to appear. The result is read in two forms, as groups with their items and as
 * the flat rows the list view shows. A refused search is followed through the status text and the
 * retry button.
 */
#include "Data/GroupedItemList.h"
#include "PageBench.h"
#include "TestEnvironment.h"
#include "UserControls/ListControls/ItemsLV.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/VideoVM.h"
#include "Views/SearchView.h"
#include "WaitUntil.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// The operation name under which replies are prepared and the sent variables are looked up.
const QString Search = QStringLiteral("SearchResultsPage_SearchResults");

// Keeps the order of the groups, so comparing the result checks the order as well as the titles.
QStringList Titles(const GroupedItemList& groups)
{
    QStringList titles;
    for (const GroupList& group : groups.Groups())
        titles << group.Title;
    return titles;
}

TEST(SearchViewTest, ResultsAreGroupedIntoChannelsGamesAndVideos)
{
    PageBench bench;
    bench.Answer(Search);
    SearchView* page = bench.Open<SearchView>(QStringLiteral("alpha"));
    ASSERT_TRUE(WaitUntil([&] { return !page->ResultsCVS()->Groups().isEmpty(); }, 5000));
    EXPECT_EQ(bench.LastVariables(Search)["query"], "alpha");

    const auto& groups = page->ResultsCVS()->Groups();
    // Stops the test on a mismatch, since the lines below index three groups.
    ASSERT_EQ(Titles(*page->ResultsCVS()), (QStringList{ "Channels", "Games", "Videos" }));
    ASSERT_EQ(groups[0].Items.size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<SearchChannelVM>(groups[0].Items[1])->Data->Login, "alphabet");
    ASSERT_EQ(groups[1].Items.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<GameVM>(groups[1].Items[0])->Data->Name, "celeste");
    ASSERT_EQ(groups[2].Items.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<VideoVM>(groups[2].Items[0])->Data->Id, "1001");

    // The list shows a header row before each group's items; headers cannot be chosen.
    QAbstractItemModel* rows = page->ResultsLV()->GV()->model();
    // The view works directly on the grouped list, so the row numbers below are those of that
    // list.
    ASSERT_EQ(rows, page->ResultsCVS());
    // Three headers and 2 + 1 + 1 items: the headers stand at rows 0, 3 and 5, the channels at 1
    // and 2, the game at 4 and the video at 6.
    ASSERT_EQ(rows->rowCount(), 3 + 4);
    for (int row : { 0, 3, 5 }) {
        EXPECT_TRUE(GroupedItemList::IsHeader(rows->index(row, 0))) << row;
        EXPECT_EQ(rows->flags(rows->index(row, 0)), Qt::NoItemFlags);
    }
    EXPECT_EQ(rows->index(3, 0).data().toString(), "Games");
    // This list is indexed by row with the headers counted, so the only game is at 4.
    EXPECT_EQ(ItemsOf(rows)[4], groups[1].Items[0]);
    const QStyleOptionViewItem option;
    // A header must ask for a real height, or its title would not be readable.
    EXPECT_GT(page->ResultsLV()->GV()->itemDelegate()->sizeHint(option, rows->index(0, 0)).height(), 1);
}

TEST(SearchViewTest, AGroupWithoutResultsStillShowsItsTitle)
{
    PageBench bench;
    // Starts from the full reply and changes two parts, so the channels keep their two entries.
    json reply = bench.Fixture(Search);
    // A found entry of another kind is no game.
    reply["data"]["searchFor"]["games"]["items"] = json::array({ { { "id", "9" }, { "login", "x" }, { "__typename", "User" } } });
    // The whole section is null here, while the games section above is a list whose only entry
    // does not fit; both must end as an empty group.
    reply["data"]["searchFor"]["videos"] = nullptr;
    bench.AnswerWith(Search, [reply](const json&) { return reply; });
    SearchView* page = bench.Open<SearchView>(QStringLiteral("alpha"));
    ASSERT_TRUE(WaitUntil([&] { return !page->ResultsCVS()->Groups().isEmpty(); }, 5000));

    ASSERT_EQ(Titles(*page->ResultsCVS()), (QStringList{ "Channels", "Games", "Videos" }));
    EXPECT_TRUE(page->ResultsCVS()->Groups()[1].Items.isEmpty());
    EXPECT_TRUE(page->ResultsCVS()->Groups()[2].Items.isEmpty());
    // Three headers and the two channels; an empty group still takes its header row.
    EXPECT_EQ(page->ResultsCVS()->rowCount(), 3 + 2);
}

} // namespace

namespace {

TEST(SearchViewTest, ASearchSaysItRunsAndAFailedOneOffersToTryAgain)
{
    PageBench bench;
    bench.Refuse(Search);
    SearchView* page = bench.Open<SearchView>(QStringLiteral("alpha"));
    // Read before the event loop has run again, so the reply cannot have been handled yet.
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("Loading…"));
    // Asks whether the text would show if the page did, so the answer does not depend on the page
    // being on screen.
    EXPECT_TRUE(page->Status().Text->isVisibleTo(page));
    ASSERT_TRUE(WaitUntil([&] { return page->Status().Retry->isVisibleTo(page); }, 5000));
    EXPECT_EQ(page->Status().Text->text(), QStringLiteral("The search could not be done."));

    // Replaces the refusal before the click, because the click sends the search again.
    bench.Answer(Search);
    page->Status().Retry->click();
    ASSERT_TRUE(WaitUntil([&] { return !page->ResultsCVS()->Groups().isEmpty(); }, 5000));
    EXPECT_EQ(bench.LastVariables(Search)["query"], "alpha") << "the same search again";
    EXPECT_FALSE(page->Status().Text->isVisibleTo(page));
}

} // namespace
