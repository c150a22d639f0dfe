/*
 * Runs MyCollection against a fake GraphQL service that answers each cursor with a page from a
 * fixture file. One parameterised test reads a case file per list kind and follows the list from
 * its first items to its end, comparing requests, added items and cursors. The tests after it
 * cover the loading rules: no cursor, overlapping loads, failures and their back-off, a real view,
 * mismatched parameters, destruction during a load and repeated items. CollectionTest points the
 * application's configuration at the fake for the length of a test and records what was asked.
 */
#include "CollectionFixtures.h"

#include "Config/AppConfig.h"
#include "Data/MyCollection.h"
#include "FakeGqlService.h"
#include "TestEnvironment.h"
#include "ViewModels/UserVM.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QListView>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace Corvane;
using CollectionFixtures::MakeItem;
using CollectionFixtures::ParamsOf;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeGqlService;
using CorvaneFakes::WaitUntil;
using nlohmann::ordered_json;

// Keeps a null cursor apart from an empty string, which matters because the list's own cursor is
// an optional too.
std::optional<QString> OptionalText(const ordered_json& value)
{
    if (value.is_null())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// Given the count from before a load, this returns just the ids which that load appended; it is
// empty when nothing was added.
QStringList IdsFrom(const MyCollection& list, int first)
{
    QStringList ids;
    for (int i = first; i < list.Count(); ++i)
        ids << list.At(i)->ItemId();
    return ids;
}

QStringList Texts(const ordered_json& values)
{
    QStringList texts;
    for (const auto& value : values)
        texts << QString::fromStdString(value.get<std::string>());
    return texts;
}

// The nested braces build an object whose "errors" is an array holding one object with a message,
// the form in which GraphQL reports a failure.
const ordered_json ServiceError = { { "errors", { { { "message", "service unavailable" } } } } };

class CollectionTest : public ::testing::Test {
protected:
    // The fake is a member, so it is fully built when the constructor body asks for its settings.
    // In the same way the destructor body removes the override while the fake still exists.
    CollectionTest() { AppConfig::Override(fake.ConfigPatch()); }
    ~CollectionTest() override { AppConfig::ClearOverride(); }

    // Answers `operation` with the fixture that `pages` gives for the request's cursor (in the
    // variable `cursorVariable`), or with a service error for a cursor it does not know.
    void AnswerPages(const QString& operation, QHash<QString, QString> pages, QString cursorVariable = "cursor")
    {
        fake.Router().On(operation, [this, pages, cursorVariable](const ordered_json& request) {
            const auto& cursor = request["variables"][cursorVariable.toStdString()];
            // A cursor that is not a string, such as null, becomes the empty key, so a first page
            // asked without a cursor can be listed under "".
            const QString key = cursor.is_string() ? QString::fromStdString(cursor.get<std::string>()) : QString();
            return pages.contains(key) ? fake.LoadFixture(pages[key]) : ServiceError;
        });
    }

    // Returns copies in the recorded order, so the tests take the last entry as the latest
    // request.
    QList<ordered_json> Requests(const QString& operation)
    {
        QList<ordered_json> found;
        for (const auto& op : fake.Router().Operations()) {
            if (CorvaneFakes::GraphQlRouter::OperationNameOf(op) == operation)
                found << op;
        }
        return found;
    }

    // A followers list of alder that has shown fol-1 and fol-2 and has the next page at fol-c1.
    std::unique_ptr<MyCollection> Followers(std::optional<QString> cursor = QStringLiteral("fol-c1"))
    {
        QList<ItemPtr> first{ MakeItem(MyCollectionType::ChannelFollowers, "fol-1"),
                              MakeItem(MyCollectionType::ChannelFollowers, "fol-2") };
        return std::make_unique<MyCollection>(first, ChannelFollowersParams{ cursor, "alder" },
                                              MyCollectionType::ChannelFollowers);
    }

    // The page at fol-c1 holds fol-2, fol-3 and fol-4. With fol-1 and fol-2 already shown it adds
    // two items, and the page at fol-c2 adds one more and ends the list: 2 + 2 + 1 makes 5.
    void AnswerFollowerPages()
    {
        AnswerPages("ChannelFollowers",
                    { { "fol-c1", "ChannelFollowers-page-2" }, { "fol-c2", "ChannelFollowers-page-3" } });
    }

    FakeGqlService fake{ CorvaneTest::FixturesDir("gql") };
};

// ---- Every list kind pages through its stand-in pages ----------------------------------------

std::vector<std::string> PagingCases()
{
    std::vector<std::string> names;
    for (const auto& name :
         QDir(CorvaneTest::FixturesDir("collection")).entryList({ QStringLiteral("*.json") }, QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

class CollectionPagingTest : public CollectionTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CollectionPagingTest, FollowsTheCursorDropsRepeatsAndEnds)
{
    QFile file(QDir(CorvaneTest::FixturesDir("collection")).filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ordered_json c = ordered_json::parse(file.readAll().toStdString());
    const auto kind = static_cast<MyCollectionType>(c["kind"].get<int>());
    const QString operation = QString::fromStdString(c["operation"].get<std::string>());
    const std::string cursorVariable = c["cursorVariable"].get<std::string>();

    QHash<QString, QString> pages;
    for (const auto& [cursor, fixture] : c["pages"].items())
        pages.insert(QString::fromStdString(cursor), QString::fromStdString(fixture.get<std::string>()));
    AnswerPages(operation, pages, QString::fromStdString(cursorVariable));

    QList<ItemPtr> first;
    for (const auto& id : Texts(c["first"]))
        first << MakeItem(kind, id);
    // Stands for the kind's view model when the type of loaded items is compared, so each case
    // file must give at least one first item.
    const ItemVM& sample = *first.front();
    MyCollection list(first, ParamsOf(kind, c["params"], OptionalText(c["firstCursor"])), kind);
    EXPECT_EQ(list.Count(), first.size());

    int requests = 0;
    for (const auto& load : c["loads"]) {
        SCOPED_TRACE(load.dump());
        ASSERT_TRUE(list.HasMoreItems());
        ASSERT_TRUE(list.canFetchMore());
        // Remembered before the load so that the appended items can be told from those already
        // there.
        const int before = list.Count();

        const LoadMoreItemsResult result = CorvaneTest::Run(list.LoadMoreItemsAsync(30));

        const auto sent = Requests(operation);
        // Each load must cost exactly one request, even when some items of the page are dropped as
        // repeats.
        ASSERT_EQ(sent.size(), ++requests);
        const ordered_json& variables = sent.back()["variables"];
        EXPECT_EQ(variables[cursorVariable], load["cursor"]) << "the stored cursor asks for the page";
        EXPECT_TRUE(CollectionFixtures::ContainsAll(variables, c["variables"])) << variables.dump();

        const QStringList added = Texts(load["added"]);
        // The expected count is what remains after repeats are dropped, not the 30 asked for or
        // the size of the page.
        EXPECT_EQ(result.Count, static_cast<quint32>(added.size())) << "the result counts the items added";
        EXPECT_EQ(IdsFrom(list, before), added);
        // typeid on a dereferenced item gives its actual class, not the common base, so a wrong
        // wrapper shows even where the id is right.
        for (int i = before; i < list.Count(); ++i)
            EXPECT_EQ(typeid(*list.At(i)), typeid(sample)) << "each item is wrapped in the kind's view model";
        EXPECT_EQ(list.Cursor(), OptionalText(load["next"]));
        if (load.contains("hasNextPage")) {
            // Only a case for the notifications kind may carry this field, because std::get throws
            // when the parameters are of another type.
            EXPECT_EQ(std::get<NotificationsParams>(list.Params()).HasNextPage, load["hasNextPage"].get<bool>());
        }
    }

    EXPECT_FALSE(list.HasMoreItems());
    EXPECT_FALSE(list.canFetchMore());
    const LoadMoreItemsResult after = CorvaneTest::Run(list.LoadMoreItemsAsync(30));
    EXPECT_EQ(after.Count, 0u);
    EXPECT_EQ(Requests(operation).size(), requests) << "an ended list asks the service nothing more";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollectionPagingTest, ::testing::ValuesIn(PagingCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Cuts a three-character prefix and the five characters of ".json",
                             // since a test name may not contain a dash or a dot. A file called
                             // "01-Clips.json" has 13 characters, so 5 are taken from position 3,
                             // giving "Clips". The names left over must differ from each other.
                             std::string name = info.param.substr(3, info.param.size() - 8);
                             return name;
                         });

// Guards against a case file that is missing or not found, which would otherwise just mean fewer
// paging tests. The number has to change along with the case files.
TEST(CollectionPagingCases, CoverEveryListKind)
{
    EXPECT_EQ(PagingCases().size(), 14u);
}

// ---- Loading rules ---------------------------------------------------------------------------

TEST_F(CollectionTest, AFirstPageWithoutCursorNeverAsksForMore)
{
    AnswerFollowerPages();
    // An absent cursor and an empty one both mean that there is no further page.
    for (const auto& cursor : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        auto list = Followers(cursor);
        EXPECT_FALSE(list->HasMoreItems());
        EXPECT_FALSE(list->canFetchMore());
        EXPECT_EQ(CorvaneTest::Run(list->LoadMoreItemsAsync(30)).Count, 0u);
    }
    EXPECT_TRUE(Requests("ChannelFollowers").isEmpty());
}

TEST_F(CollectionTest, ALoadAskedWhileOneRunsCompletesWithNothing)
{
    AnswerFollowerPages();
    auto list = Followers();
    // The load has to be under way as soon as the call returns, before anything waits for it; the
    // busy check right after depends on that.
    auto running = list->LoadMoreItemsAsync(30);
    EXPECT_TRUE(list->IsBusy());
    EXPECT_FALSE(list->canFetchMore()) << "the view is not offered a second load";

    const LoadMoreItemsResult second = CorvaneTest::Run(list->LoadMoreItemsAsync(30));
    EXPECT_EQ(second.Count, 0u);

    const LoadMoreItemsResult first = CorvaneTest::Run(std::move(running));
    EXPECT_EQ(first.Count, 2u);
    EXPECT_FALSE(list->IsBusy());
    EXPECT_EQ(Requests("ChannelFollowers").size(), 1) << "the second request was not queued";
    // The second call was dropped, not remembered, so this one continues at fol-c2 and adds that
    // page's single new item.
    EXPECT_EQ(CorvaneTest::Run(list->LoadMoreItemsAsync(30)).Count, 1u) << "after the load ends, the next one loads";
}

TEST_F(CollectionTest, AFailedPageFailsItsLoadAndIsAskedAgainAfterTheBackOff)
{
    // The handler holds this counter by reference, so it must live as long as requests can arrive.
    // The first request fails and later ones get the page.
    int calls = 0;
    fake.Router().On("ChannelFollowers", [this, &calls](const ordered_json&) {
        return ++calls == 1 ? ServiceError : fake.LoadFixture("ChannelFollowers-page-2");
    });
    auto list = Followers();
    // Short enough for a quick test, yet long enough for the checks below to run before it
    // expires.
    list->SetRetryDelay(std::chrono::milliseconds(300));

    EXPECT_ANY_THROW(CorvaneTest::Run(list->LoadMoreItemsAsync(30)));
    EXPECT_EQ(list->Count(), 2) << "nothing appended";
    EXPECT_EQ(list->Cursor(), QStringLiteral("fol-c1")) << "the cursor that failed is kept";
    EXPECT_FALSE(list->IsBusy());
    // The two questions differ here: the list still has more items, but the view is told not to
    // fetch them until the delay has passed.
    EXPECT_TRUE(list->HasMoreItems());
    EXPECT_FALSE(list->canFetchMore()) << "no retry straight after a failure";

    ASSERT_TRUE(WaitUntil([&] { return list->canFetchMore(); }, 5000));
    // This is the call a view makes. It returns no result, so the test waits for the effect: fol-3
    // and fol-4 bring the count to 4.
    list->fetchMore();
    ASSERT_TRUE(WaitUntil([&] { return list->Count() == 4 && !list->IsBusy(); }, 5000));
    const auto sent = Requests("ChannelFollowers");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.back()["variables"]["cursor"], "fol-c1") << "the same page is asked again";
    EXPECT_TRUE(list->canFetchMore()) << "a success ends the back-off";
}

TEST_F(CollectionTest, AViewLoadsPagesAsItNeedsThemAndDoesNotHammerAFailingService)
{
    AnswerFollowerPages();
    auto list = Followers();
    // Declared after the list, so the view is destroyed before the model it shows.
    QListView view;
    view.resize(300, 600);
    view.setModel(list.get());
    view.show();
    ASSERT_TRUE(WaitUntil([&] { return list->Count() == 5 && !list->HasMoreItems(); }, 5000))
        << "the view asks page after page while the end of the list is in sight";
    EXPECT_EQ(Requests("ChannelFollowers").size(), 2);

    // Replaces the earlier answer for this operation. The first view's list has ended and asks
    // nothing more, so the third request counted below comes from the failing list.
    fake.Router().On("ChannelFollowers", [](const ordered_json&) { return ServiceError; });
    auto failing = Followers();
    QListView other;
    other.resize(300, 600);
    other.setModel(failing.get());
    other.show();
    ASSERT_TRUE(WaitUntil([&] { return Requests("ChannelFollowers").size() == 3; }, 5000));
    // The condition cannot come true, so this simply lets events run for 300 ms, time in which an
    // immediate retry would show up.
    WaitUntil([] { return false; }, 300);
    // A new size makes the view lay itself out and ask the model again, which must still refuse
    // during the back-off. The delay is left at its default here.
    other.resize(300, 700);
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Requests("ChannelFollowers").size(), 3) << "a failure is not retried at once, even on a new layout";
    EXPECT_EQ(failing->Count(), 2);
}

TEST_F(CollectionTest, ParametersOfAnotherKindFailTheLoadWithoutARequest)
{
    AnswerFollowerPages();
    // The cursor is filled in on purpose: without one the load would finish quietly with a count
    // of zero and the mismatch would not come to light.
    MyCollection list({}, ChannelFollowsParams{ QStringLiteral("fol-c1"), "alder" }, MyCollectionType::ChannelFollowers);
    EXPECT_THROW(CorvaneTest::Run(list.LoadMoreItemsAsync(30)), std::invalid_argument);
    EXPECT_TRUE(Requests("ChannelFollowers").isEmpty());
    EXPECT_TRUE(Requests("ChannelFollows").isEmpty());
}

TEST_F(CollectionTest, AListDestroyedWhileItsPageLoadsIsLeftAlone)
{
    AnswerFollowerPages();
    auto list = Followers();
    auto running = list->LoadMoreItemsAsync(30);
    // The load is still waiting for its page when the list goes away. It must finish normally with
    // a count of zero and not touch the destroyed list.
    list.reset();
    EXPECT_EQ(CorvaneTest::Run(std::move(running)).Count, 0u);
}

TEST_F(CollectionTest, RepeatsAreToldApartByKindAndIdOnly)
{
    AnswerFollowerPages();
    // fol-2 is listed as a different kind of item (a friend request): the page's fol-2 user is new.
    QList<ItemPtr> first{ MakeItem(MyCollectionType::ChannelFollowers, "fol-1"),
                          MakeItem(MyCollectionType::FriendRequests, "fol-2") };
    MyCollection list(first, ChannelFollowersParams{ QStringLiteral("fol-c1"), "alder" },
                      MyCollectionType::ChannelFollowers);
    // Three items are added where the usual followers list gains two, because the fol-2 already
    // listed is of a different kind. The new one lands at index 2, and the cast shows that it is a
    // user and not a second friend request.
    EXPECT_EQ(CorvaneTest::Run(list.LoadMoreItemsAsync(30)).Count, 3u);
    EXPECT_EQ(IdsFrom(list, 2), (QStringList{ "fol-2", "fol-3", "fol-4" }));
    EXPECT_TRUE(std::dynamic_pointer_cast<UserVM>(list.At(2)));
}

} // namespace
