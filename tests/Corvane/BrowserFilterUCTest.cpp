/*
 * Drives the tag filter through its search box and its chips, and checks the tags it offers, the
 * tags it keeps and the changes it announces. Offered tags come from a tag search or from the top
 * tags request, depending on the kind of list loaded. Choosing a suggestion adds a chip and raises
 * TagsChanged with the full list of ids, and removing a chip raises it with those that remain.
 * Replies arrive asynchronously, so the tests wait on visible results rather than on the calls.
 */
#include "PageBench.h"
#include "UserControls/BrowserFilterUC.h"
#include "UserControls/SearchBox.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::Data::MTag;
using CorvaneFakes::WaitUntil;

QStringList OfferedTitles(const BrowserFilterUC& filter)
{
    QStringList titles;
    for (const QVariant& item : filter.SB()->ItemsSource())
        titles << item.value<MTag>().Title;
    return titles;
}

// Raises the search box's own signal, so the filter takes the same path as for a picked suggestion
// without a popup being open.
void Choose(BrowserFilterUC& filter, const MTag& tag)
{
    emit filter.SB()->SuggestionChosen(QVariant::fromValue(tag));
}

// Looked up afresh on each call, because removing a chip changes the set and an earlier list could
// hold deleted buttons.
QList<QToolButton*> RemoveButtons(const BrowserFilterUC& filter)
{
    return filter.LV()->findChildren<QToolButton*>(QStringLiteral("RemoveTagBtn"));
}

TEST(BrowserFilterUCTest, OffersCategoryTagsForCategoriesAndTopTagsForLiveLists)
{
    PageBench bench;
    BrowserFilterUC filter;

    CorvaneTest::Run(filter.LoadData(true));
    ASSERT_EQ(bench.TagSearches().size(), 1);
    // An empty query directly followed by "&" asks for tags without any search text.
    EXPECT_TRUE(bench.TagSearches()[0].startsWith("query=&")) << bench.TagSearches()[0].toStdString();
    EXPECT_TRUE(bench.TagSearches()[0].contains("tag_scope%3ASCOPE_CATEGORY"));
    EXPECT_EQ(OfferedTitles(filter), (QStringList{ "Speedrun", "Casual Playthrough" }));

    CorvaneTest::Run(filter.LoadData(false));
    ASSERT_EQ(bench.Count("TopTags"), 1);
    EXPECT_EQ(bench.LastVariables("TopTags")["showTopTagsByCategory"], false);
    EXPECT_EQ(OfferedTitles(filter), (QStringList{ "English", "Speedrun" }));

    // Typing searches every tag scope for a live list, with the text trimmed.
    emit filter.SB()->TextChanged(QStringLiteral("  speed "));
    // Loading for categories made the first search and loading for live lists used TopTags
    // instead, so the typed text makes the second.
    ASSERT_TRUE(WaitUntil([&] { return bench.TagSearches().size() == 2; }, 5000));
    EXPECT_TRUE(bench.TagSearches()[1].startsWith("query=speed&"));
    EXPECT_TRUE(bench.TagSearches()[1].contains("tag_scope%3ASCOPE_ALL"));
    // The request is recorded before its reply is shown, so the titles need a wait of their own.
    EXPECT_TRUE(WaitUntil([&] { return OfferedTitles(filter).contains("Casual Playthrough"); }, 5000));
}

TEST(BrowserFilterUCTest, ATagSearchOvertakenByNewerTypingIsDropped)
{
    PageBench bench;
    int searches = 0;
    bench.fake.Server().Route("POST", "/1/indexes/*/queries", [&searches](const CorvaneFakes::RecordedRequest&) {
        // Only the first search is held back. The second is answered at once, so the replies
        // arrive in the opposite order to the typing.
        const bool first = searches++ == 0;
        const nlohmann::ordered_json reply = { { "results",
                                                 { { { "hits",
                                                       { { { "objectID", first ? "old" : "new" },
                                                           { "localizations", { { "en-us", first ? "Old" : "New" } } } } } } } } } };
        auto response = CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(reply.dump()));
        return first ? response.Held() : response;
    });
    BrowserFilterUC filter;
    emit filter.SB()->TextChanged(QStringLiteral("o"));
    // Waits until the first search has reached the server; typing sooner might replace it before
    // it was ever sent.
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    emit filter.SB()->TextChanged(QStringLiteral("ne"));
    ASSERT_TRUE(WaitUntil([&] { return OfferedTitles(filter) == QStringList{ "New" }; }, 5000));
    bench.Release();
    // Proving that nothing changes takes a wait: the late "Old" reply gets 500 ms in which it
    // could wrongly replace "New".
    EXPECT_FALSE(WaitUntil([&] { return OfferedTitles(filter) != QStringList{ "New" }; }, 500));
}

TEST(BrowserFilterUCTest, ATagIsChosenOnceAndShownAsText)
{
    PageBench bench;
    BrowserFilterUC filter;
    QList<QStringList> changes;
    QObject::connect(&filter, &BrowserFilterUC::TagsChanged, [&](const QStringList& tags) { changes << tags; });
    // The title holds markup on purpose: the chip must show it literally as plain text, while the
    // suggestion text must come out escaped.
    const MTag tag{ "t1", "<b>Speedrun</b>" };

    Choose(filter, tag);
    Choose(filter, tag);

    EXPECT_EQ(filter.CurrentTags(), QStringList{ "t1" });
    ASSERT_EQ(changes.size(), 1) << "a tag already chosen changes nothing";
    EXPECT_EQ(changes[0], QStringList{ "t1" });
    const auto chips = filter.LV()->findChildren<QLabel*>();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(chips[0]->text(), "<b>Speedrun</b>");
    EXPECT_EQ(filter.SB()->Selector()(QVariant::fromValue(tag)), "&lt;b&gt;Speedrun&lt;/b&gt;");
}

TEST(BrowserFilterUCTest, RemovingChipsRaisesTheTagsThatRemain)
{
    PageBench bench;
    BrowserFilterUC filter;
    Choose(filter, { "t1", "One" });
    Choose(filter, { "t2", "Two" });
    // Connected after both choices, so the list starts with the first removal.
    QList<QStringList> changes;
    QObject::connect(&filter, &BrowserFilterUC::TagsChanged, [&](const QStringList& tags) { changes << tags; });

    ASSERT_EQ(RemoveButtons(filter).size(), 2);
    RemoveButtons(filter)[0]->click();
    // The change is waited for rather than expected as soon as the click returns.
    ASSERT_TRUE(WaitUntil([&] { return changes.size() == 1; }, 2000));
    EXPECT_EQ(changes[0], QStringList{ "t2" });
    ASSERT_EQ(RemoveButtons(filter).size(), 1);

    RemoveButtons(filter)[0]->click();
    ASSERT_TRUE(WaitUntil([&] { return changes.size() == 2; }, 2000));
    EXPECT_EQ(changes[1], QStringList{});
    EXPECT_TRUE(RemoveButtons(filter).isEmpty());

    // Loading empties the chips without announcing it.
    Choose(filter, { "t3", "Three" });
    CorvaneTest::Run(filter.LoadData(false));
    EXPECT_TRUE(filter.CurrentTags().isEmpty());
    // The three are the two removals and the choice of t3; the load that emptied the chips added
    // none.
    EXPECT_EQ(changes.size(), 3);
}

} // namespace
