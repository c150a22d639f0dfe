#include "Data/ParsedNode.h"
#include "GplData/FollowedLiveUsers.h"
#include "GplData/Models/RootNodeParse.h"
#include "JsonCases.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <type_traits>

// Each file under tests/fixtures/view-mapping holds one case: "input" is a reply node, "expected"
// what parsing it gives, written as {"<record>": <its members>}, {"Unchanged": true} when the node
// must come back as it was, or null. CORVANE_REWRITE_FIXTURES=1 writes the actual results into
// the files instead of comparing them, for deliberate changes of the mapping.

namespace {

namespace Json = CorvaneApi::Json;
namespace Data = CorvaneApi::Data;
namespace Models = CorvaneApi::GplData::Models;

template <class T>
constexpr const char* RecordName()
{
    if constexpr (std::is_same_v<T, Data::TwitchStream>)
        return "TwitchStream";
    else if constexpr (std::is_same_v<T, Data::Video>)
        return "Video";
    else if constexpr (std::is_same_v<T, Data::Clip>)
        return "Clip";
    else if constexpr (std::is_same_v<T, Data::Game>)
        return "Game";
    else if constexpr (std::is_same_v<T, Models::UserNode>)
        return "UserNode";
    else
        return "SearchSuggestionNode";
}

Json::Value Describe(const Data::ParsedNode& result, const Json::Value& input)
{
    return std::visit(Data::Overloaded{
                          [](std::monostate) { return Json::Value(nullptr); },
                          [&input](const Json::Value& node) {
                              return node == input ? Json::Value{{"Unchanged", true}} : Json::Value{{"Json", node}};
                          },
                          [](const auto& record) {
                              using T = typename std::decay_t<decltype(record)>::element_type;
                              Json::Value members = Json::ToJson(*record);
                              if constexpr (std::is_same_v<T, Data::TwitchStream>)
                                  members["IsLive"] = record->IsLive();
                              return Json::Value{{RecordName<T>(), members}};
                          },
                      },
                      result);
}

class ViewMapping : public testing::TestWithParam<std::string> {};

TEST_P(ViewMapping, ParsesAsExpected)
{
    const QString path = CorvaneTest::CasePath(QStringLiteral("view-mapping"), GetParam());
    const Json::Value fixture = JsonCases::ReadCase(path);
    ASSERT_TRUE(fixture.contains("input") && fixture.contains("expected")) << "a case needs input and expected";

    const Json::Value& input = fixture["input"];
    // Compared without regard to member order, so a case can list members in any order.
    JsonCases::ExpectOrRewrite(path, fixture, Describe(Models::RootNode_Parse(input), input));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ViewMapping,
                         testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("view-mapping"))),
                         CorvaneTest::CaseTestName);

// A connection as a browse list reads it: nodes that do not give the expected record are left
// out rather than kept as empty entries.
TEST(RootNodeParseAll, KeepsOnlyTheExpectedRecordsInReplyOrder)
{
    const auto connection = Json::Parse<CorvaneApi::GplData::FollowedLiveUsers>(R"({
        "edges": [
            {"node": {"__typename": "Stream", "id": "a", "previewImageURL": "https://p/a.jpg", "broadcaster": {"login": "a"}}},
            {"node": {"__typename": "Stream", "id": "no-broadcaster", "previewImageURL": "https://p/b.jpg"}},
            {"node": null},
            {"node": {"__typename": "Video", "id": "v", "lengthSeconds": 1, "owner": {}, "contentTags": []}},
            {"node": {"__typename": "Stream", "id": "c", "type": "rerun", "previewImageURL": "https://p/c.jpg", "broadcaster": {"login": "c"}}}
        ],
        "nodes": [
            {"__typename": "Video", "id": "v", "lengthSeconds": 1, "owner": {}, "contentTags": []},
            {"__typename": "Stream", "id": "s", "previewImageURL": "https://p/s.jpg", "broadcaster": {}}
        ]})");

    const auto streams = Models::RootNode_ParseAll<Data::TwitchStream>(connection.Edges);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0]->Id, "a");
    EXPECT_EQ(streams[1]->Id, "c");
    EXPECT_TRUE(streams[1]->IsLive());

    const auto videos = Models::RootNode_ParseAll<Data::Video>(connection.Nodes);
    ASSERT_EQ(videos.size(), 1);
    EXPECT_EQ(videos[0]->Id, "v");
}

TEST(TwitchStream, IsLiveExactlyWhenNotARerun)
{
    Data::TwitchStream stream;
    EXPECT_TRUE(stream.IsLive());
    stream.IsRerun = true;
    EXPECT_FALSE(stream.IsLive());
}

} // namespace
