/*
 * Checks the browsing calls at two levels. The first tests call the helpers for request words,
 * list options and image addresses directly. The parameterized suite runs each row of PagedCases
 * through the case table against a fake service, whose reply holds one node of the wanted kind and
 * one of another, and then checks the cursor and the nodes that are kept. The AppConfig override
 * is shared between tests, so whoever sets it also clears it.
 */
#include "GqlCases.h"

#include "Config/AppConfig.h"
#include "FakeGqlService.h"
#include "GqlBroswer.h"
#include "GqlEmotes.h"
#include "GqlGames.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace CorvaneApi;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeGqlService;
using Json::Value;

namespace {

// ---- Wire values of the list choices -------------------------------------------------------------

TEST(GqlBrowsingWordsTest, EveryChoiceSendsItsWordAndAnUnknownValueTheFallback)
{
    using Gql::Broswer::Sort;
    EXPECT_EQ(Gql::Broswer::SortWord(Sort::ViewerCount), "VIEWER_COUNT");
    EXPECT_EQ(Gql::Broswer::SortWord(Sort::ViewerCountAsc), "VIEWER_COUNT_ASC");
    EXPECT_EQ(Gql::Broswer::SortWord(Sort::Recent), "RECENT");
    // The cast makes a value with no named member, which must give an empty word rather than one
    // of the words above.
    EXPECT_EQ(Gql::Broswer::SortWord(static_cast<Sort>(3)), "");

    EXPECT_EQ(Gql::Games::VideoSortWord(VideoSort::Views), "VIEWS");
    // Recent is sent as TIME for videos but as RECENT for live lists, so the two word functions
    // are not interchangeable.
    EXPECT_EQ(Gql::Games::VideoSortWord(VideoSort::Recent), "TIME");
    EXPECT_EQ(Gql::Games::VideoSortWord(static_cast<VideoSort>(-1)), "");

    // All and the unknown value 5 both expect an empty list, so the list alone does not tell them
    // apart.
    const std::pair<VideoTypes, QStringList> types[] = {
        {VideoTypes::All, {}},
        {VideoTypes::PastPremierers, {"past_premiere"}},
        {VideoTypes::PastBroadcasts, {"archive"}},
        {VideoTypes::Highlights, {"highlight"}},
        {VideoTypes::Uploads, {"upload"}},
        {static_cast<VideoTypes>(5), {}},
    };
    // The rows share one expectation, so the printed number shows which of them failed.
    for (const auto& [type, list] : types)
        EXPECT_EQ(Gql::Games::BroadcastTypes(type), list) << static_cast<int>(type);

    const std::pair<TimeRanges, const char*> periods[] = {
        {TimeRanges::Trending, "TRENDING"}, {TimeRanges::_24h, "LAST_DAY"},   {TimeRanges::_7d, "LAST_WEEK"},
        {TimeRanges::_30d, "LAST_MONTH"},   {TimeRanges::All, "ALL_TIME"},    {static_cast<TimeRanges>(9), ""},
    };
    for (const auto& [period, word] : periods)
        EXPECT_EQ(Gql::Games::TimeRangesWord(period), word) << static_cast<int>(period);
}

TEST(GqlBrowsingWordsTest, LiveListOptionsCopyTheTagsAndNeverSendNull)
{
    const Value none = Gql::Broswer::LiveListOptions(Gql::Broswer::Sort::Recent, std::nullopt);
    EXPECT_EQ(none.at("tags"), Value::array());
    const Value some = Gql::Broswer::LiveListOptions(Gql::Broswer::Sort::Recent, QStringList{"a", "b"});
    EXPECT_EQ(some.at("tags"), Value::array({"a", "b"}));
    // Each call must make its own request id; an id fixed in the code would fail here.
    EXPECT_NE(none.at("requestID"), some.at("requestID"));
}

TEST(GqlBrowsingWordsTest, EmoteAddressesComeFromTheConfiguredHosts)
{
    AppConfig::Override({{"emotes", {{"twitchImageRoot", "http://127.0.0.1:8123"}, {"bttvImageRoot", "https://bttv.test"}}}});
    EXPECT_EQ(Gql::Emotes::emo_url(), "http://127.0.0.1:8123/emoticons/v1/{0}/1.0");
    EXPECT_EQ(Gql::Emotes::emo_bttv_url(), "https://bttv.test/emote/{0}/1x");
    // The checks above use EXPECT, not ASSERT, so a mismatch still reaches this line and the
    // override does not leak into later tests.
    AppConfig::ClearOverride();
}

// ---- Paging of every paged operation -------------------------------------------------------------

Value Node(const char* typeName, const char* id)
{
    const Value user = {{"id", "8"}, {"login", "owner"}, {"displayName", "Owner"}, {"profileImageURL", "https://x/o.png"}};
    Value node = {{"__typename", typeName}, {"id", id}};
    // Held as a std::string so that == compares the text and not the pointers.
    const std::string type = typeName;
    if (type == "User") {
        // The login is derived from the id: "wanted" gives "login-wanted", which the cursor test
        // expects.
        node["login"] = std::string("login-") + id;
    } else if (type == "Stream") {
        node["broadcaster"] = user;
        node["previewImageURL"] = "https://x/p.jpg";
    } else if (type == "Video") {
        node["owner"] = user;
        node["lengthSeconds"] = 60;
        node["contentTags"] = Value::array();
    } else if (type == "Clip") {
        node["broadcaster"] = user;
        node["durationSeconds"] = 30;
    } else if (type == "Game") {
        node["tags"] = Value::array();
    }
    return node;
}

// The reply with `connection` at the member path below "data".
Value ReplyWith(const std::vector<const char*>& path, Value connection)
{
    Value at = std::move(connection);
    // Wraps from the innermost key outwards: for the path game, streams the connection is first
    // put under "streams", and that object then under "game".
    for (auto key = path.rbegin(); key != path.rend(); ++key)
        at = Value{{*key, std::move(at)}};
    return {{"data", std::move(at)}};
}

// One row of the paging suite. The call is the key in the case table, while the operation is the
// name the fake service answers to, so both must match their own side. The path leads from "data"
// to the connection, and typeName is the node kind the list must keep. The pointers refer to
// string literals, so copies of a row stay valid.
struct PagedCase {
    const char* call;
    Value args;
    const char* operation;
    std::vector<const char*> path;
    const char* typeName;
};

std::vector<PagedCase> PagedCases()
{
    const Value noCursor = {{"cursor", nullptr}};
    return {
        {"Follows.GetVideos", noCursor, "LatestVideosFromFollowedCarousel_CurrentUser", {"currentUser", "followedVideos"}, "Video"},
        {"Follows.GetChannels", noCursor, "ChannelFollows", {"user", "follows"}, "User"},
        {"Broswer.GetByTags", {{"tags", {"t"}}, {"cursor", nullptr}}, "TagHandlerTags", {"directoriesWithTags"}, "Game"},
        {"Broswer.GetCategories", {{"cursor", nullptr}, {"tags", nullptr}}, "BrowsePage_AllDirectories", {"directoriesWithTags"}, "Game"},
        {"Broswer.GetLiveChannel", {{"sort", 0}, {"cursor", nullptr}, {"tags", nullptr}}, "BrowsePage_Popular", {"streams"}, "Stream"},
        {"Games.GetLiveChannel", {{"game", "G"}, {"sort", 0}, {"cursor", nullptr}, {"tags", nullptr}}, "DirectoryPage_Game",
         {"game", "streams"}, "Stream"},
        {"Games.GetVideos", {{"game", "G"}, {"sort", 0}, {"type", 0}, {"cursor", nullptr}, {"langs", nullptr}},
         "DirectoryVideos_Game", {"game", "videos"}, "Video"},
        {"Games.GetClips", {{"game", "G"}, {"filter", 0}, {"cursor", nullptr}, {"langs", nullptr}}, "ClipsCards__Game",
         {"game", "clips"}, "Clip"},
    };
}

class GqlBrowsingPagingTest : public ::testing::TestWithParam<PagedCase> {
protected:
    // Members are built before the constructor body runs, so fake already exists when its patch is
    // read, although it is declared further down.
    GqlBrowsingPagingTest() { AppConfig::Override(fake.ConfigPatch()); }
    // The body runs before the members are destroyed, so the override is gone while the fake
    // service still exists.
    ~GqlBrowsingPagingTest() override { AppConfig::ClearOverride(); }

    // Runs the call on a page of one node of its kind and one of another kind.
    Value RunOnPage(bool hasNextPage)
    {
        const PagedCase& c = GetParam();
        // The second node must be of a kind the list drops: Game lists get a Stream, the other
        // lists a Game.
        const char* otherType = std::string(c.typeName) == "Game" ? "Stream" : "Game";
        const Value connection = {
            {"edges", {{{"cursor", "k1"}, {"node", Node(c.typeName, "wanted")}},
                       {{"cursor", "k2"}, {"node", Node(otherType, "other")}}}},
            {"pageInfo", {{"hasNextPage", hasNextPage}}}};
        // The answer has to be in place before the call runs.
        fake.AnswerJson(c.operation, ReplyWith(c.path, connection));
        return CorvaneTest::Run(GqlCases::Calls().at(c.call)(c.args, QStringLiteral("client")));
    }

    FakeGqlService fake{CorvaneTest::FixturesDir(QStringLiteral("gql"))};
};

TEST_P(GqlBrowsingPagingTest, ANextPageGivesTheLastCursorAndOnlyNodesOfTheListsKind)
{
    const Value page = RunOnPage(true);
    // k2 belongs to the last edge, whose node is dropped for its kind. The cursor must therefore
    // come from the unfiltered edges; taken from the kept nodes it would be k1.
    EXPECT_EQ(page.at("Cursor"), "k2");
    if (page.contains("Logins")) {
        EXPECT_EQ(page.at("Logins"), Value::array({"login-wanted"}));
    } else {
        // ASSERT ends the test on a wrong count, so the index below is not used on an empty page.
        ASSERT_EQ(page.at("Data").size(), 1u);
        EXPECT_EQ(page.at("Data")[0].at("Id"), "wanted");
    }
}

TEST_P(GqlBrowsingPagingTest, TheLastPageGivesNoCursor)
{
    // The edges still carry k1 and k2 here, so a null cursor shows that hasNextPage decides.
    EXPECT_TRUE(RunOnPage(false).at("Cursor").is_null());
}

INSTANTIATE_TEST_SUITE_P(Operations, GqlBrowsingPagingTest, ::testing::ValuesIn(PagedCases()),
                         [](const ::testing::TestParamInfo<PagedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so Follows.GetVideos becomes Follows_GetVideos. Names must
                             // also be unique, so a second row for the same call would need
                             // something more in its name.
                             std::string name = info.param.call;
                             for (char& c : name) {
                                 if (c == '.')
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
