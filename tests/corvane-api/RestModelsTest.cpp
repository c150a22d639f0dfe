/*
 * Checks how JSON texts become the records of the REST models, the chatters list, the token parts
 * and the search index, and how search replies are written back. The tests take their input from
 * the rest-models fixture directory or from inline literals, parse it through the Json functions
 * or FilterResponse::FromJson, and compare the members one by one. Enum and text-number converters
 * are driven by tables instead: ConverterCases lists the case files, Converters maps the name in a
 * file to a read and write pair, and ConverterCase runs the listed inputs through that pair. An
 * ASSERT comes before a dereference or an index that depends on it, so a missing value ends the
 * test instead of crashing the process.
 */
#include "GplData/ChattersResponse.h"
#include "GplData/Converter.h"
#include "GplData/FilterResponse.h"
#include "GplData/TokenParts.h"
#include "Json/Json.h"
#include "napis/Models/BitActions.h"
#include "napis/Models/BitsBalance.h"
#include "napis/Models/ChannelPanel.h"
#include "napis/Models/ChatProperties.h"
#include "napis/Models/Claim.h"
#include "napis/Models/Converter.h"
#include "napis/Models/ParseStringConverter.h"
#include "napis/Models/User.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Json = CorvaneApi::Json;
namespace Models = CorvaneApi::napis::Models;
namespace GplData = CorvaneApi::GplData;

namespace {

// The name may hold a subdirectory: the converter cases pass "converters/" plus a file name, and
// ConverterCases passes the bare directory name to list it.
QString FixturePath(const QString& name)
{
    return QDir(CorvaneTest::FixturesDir(QStringLiteral("rest-models"))).filePath(name);
}

// Throws when the file cannot be opened, so the test fails with the fixture's name rather than
// with a parse error on an empty text. The file is opened without text mode, so its bytes reach
// the parser unchanged.
std::string ReadFixture(const QString& name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll().toStdString();
}

// Suits fixtures whose top level is the record itself. Where the record sits deeper, as in
// users.json or token_parts.json, the tests parse to plain JSON first and convert the inner
// element.
template <class T>
T ParseFixture(const QString& name)
{
    return Json::Parse<T>(ReadFixture(name));
}

} // namespace

// ---- REST records of the service -------------------------------------------------------------

TEST(RestModels, ChatPropertiesReadTheChannelsChatSettings)
{
    const auto props = ParseFixture<Models::ChatProperties>("chat_properties.json");
    EXPECT_FALSE(props.HideChatLinks);
    EXPECT_TRUE(props.RequireVerifiedAccount);
    EXPECT_DOUBLE_EQ(props.ChatDelayDuration, 1.5);
    EXPECT_TRUE(props.SubsOnly);
    EXPECT_EQ(props.ChatRules, (QList<QString>{"Be kind.", "No spoilers."}));
    // The nested record can be unset, as the null case in the next test shows, so its presence is
    // asserted before the levels are read through it.
    ASSERT_TRUE(props.AutomodProperties);
    EXPECT_EQ(props.AutomodProperties->AggressiveChannelLevel, 2);
    EXPECT_EQ(props.AutomodProperties->IdentityChannelLevel, 3);
}

TEST(RestModels, NullForPlainMembersReadsAsTheirDefaults)
{
    // One null in a reply must not cost the viewer the channel's chat rules.
    const auto props = Json::Parse<Models::ChatProperties>(
        R"({"chat_delay_duration":null,"subs_only":null,"chat_rules":["r"],"automod_properties":null})");
    // A null leaves a number at 0, a flag at false and a nested record unset, while the rules
    // listed between those nulls still arrive.
    EXPECT_DOUBLE_EQ(props.ChatDelayDuration, 0);
    EXPECT_FALSE(props.SubsOnly);
    EXPECT_EQ(props.ChatRules, QList<QString>{"r"});
    EXPECT_FALSE(props.AutomodProperties);
}

TEST(RestModels, UserOfTheLookupReply)
{
    // The user is the first element of the reply's "data" array, so the envelope is walked as
    // plain JSON and the one element is converted.
    const auto reply = Json::ParseText(ReadFixture("users.json"));
    const auto user = Json::FromJson<Models::User>(reply.at("data").at(0));
    EXPECT_EQ(user.Id, "141981764");
    EXPECT_EQ(user.Login, "quietriver");
    EXPECT_EQ(user.DisplayName, "QuietRiver");
    // Qt tells an empty string from a null one, and the model relies on that: Type must be empty
    // but present, whereas Email below must be null. Checking isEmpty alone would pass for both.
    EXPECT_TRUE(user.Type.isEmpty());
    EXPECT_FALSE(user.Type.isNull());
    EXPECT_EQ(user.BroadcasterType, "partner");
    EXPECT_EQ(user.ProfileImageUrl, QUrl("https://images.example.test/profile-300x300.png"));
    EXPECT_TRUE(user.OfflineImageUrl.isEmpty());
    EXPECT_EQ(user.ViewCount, 5980557);
    EXPECT_TRUE(user.Email.isNull());
}

TEST(RestModels, CheerActionsReadBothThemesIntoTheSameRecord)
{
    const auto reply = ParseFixture<Models::BitActions>("bit_actions.json");
    // Stops the test before the index below could run past the end of an empty list.
    ASSERT_EQ(reply.Actions.size(), 1);
    const auto& action = *reply.Actions[0];
    EXPECT_EQ(action.Prefix, "Cheer");
    EXPECT_EQ(action.Scales, (QList<QString>{"1", "1.5", "2", "3", "4"}));
    EXPECT_EQ(action.Backgrounds, (QList<QString>{"light", "dark"}));
    ASSERT_EQ(action.States.size(), 2);
    // States are compared as JSON values, so the element must be the string "animated" and not
    // merely something that prints like it.
    EXPECT_EQ(action.States[1], Json::Value("animated"));
    EXPECT_EQ(action.Type, "global_first_party");
    EXPECT_EQ(action.Priority, 1);
    // No offset in the reply: the time is taken as UTC.
    EXPECT_EQ(action.UpdatedAt, QDateTime(QDate(2018, 5, 22), QTime(0, 6, 4), QTimeZone::utc()));
    // QDateTime equality compares instants and ignores the offset, so the line above would also
    // pass for 02:06:04 at +02:00. This check pins the offset itself to zero.
    EXPECT_EQ(action.UpdatedAt.offsetFromUtc(), 0);

    ASSERT_EQ(action.Tiers.size(), 2);
    const auto& tier = *action.Tiers[0];
    EXPECT_EQ(tier.MinBits, 1);
    EXPECT_EQ(tier.Id, 1);
    EXPECT_EQ(tier.Color, "#979797");
    EXPECT_TRUE(tier.CanCheer);
    // The chain stops at the first unset level, so the inner pointers are read only when Images is
    // there.
    ASSERT_TRUE(tier.Images && tier.Images->Dark && tier.Images->Light);
    const auto& dark = *tier.Images->Dark;
    ASSERT_TRUE(dark.Animated && dark.Static);
    EXPECT_EQ(dark.Animated->The1, QUrl("https://cdn.example.test/dark/animated/1/1.gif"));
    // The15 is the image for scale 1.5, as the address shows, and not one for scale 15.
    EXPECT_EQ(dark.Animated->The15, QUrl("https://cdn.example.test/dark/animated/1/1.5.gif"));
    EXPECT_EQ(dark.Animated->The4, QUrl("https://cdn.example.test/dark/animated/1/4.gif"));
    EXPECT_EQ(dark.Static->The15, QUrl("https://cdn.example.test/dark/static/1/1.5.png"));
    // A scale without an image leaves an empty address and does not fail the read.
    EXPECT_TRUE(dark.Static->The2.isEmpty());
    const auto& light = *tier.Images->Light;
    ASSERT_TRUE(light.Animated && light.Static);
    EXPECT_EQ(light.Animated->The15, QUrl("https://cdn.example.test/light/animated/1/1.5.gif"));
    EXPECT_EQ(light.Static->The4, QUrl("https://cdn.example.test/light/static/1/4.png"));

    EXPECT_EQ(action.Tiers[1]->Id, 100);
    // A tier without images keeps Images unset, so users of the record must test it before going
    // on to a theme.
    EXPECT_FALSE(action.Tiers[1]->Images);
}

// Text that cannot be converted must raise JsonError for the whole reply, even though it sits deep
// inside the actions list. A tier id of "one" must not turn into 0, and an update time of "last
// week" must not turn into an invalid date.
TEST(RestModels, NonNumericTierIdFailsTheRead)
{
    EXPECT_THROW(Json::Parse<Models::BitActions>(R"({"actions":[{"tiers":[{"id":"one"}]}]})"), Json::JsonError);
    EXPECT_THROW(Json::Parse<Models::BitActions>(R"({"actions":[{"updated_at":"last week"}]})"), Json::JsonError);
}

TEST(RestModels, BitsBalanceReadsBundlesByKey)
{
    const auto balance = ParseFixture<Models::BitsBalance>("bits_balance.json");
    EXPECT_EQ(balance.Balance, 250);
    // The bundle ids are data, not member names, so they become the keys of a map. The false entry
    // shows that a bundle is kept whatever its flag says.
    EXPECT_EQ(balance.Bundles, (QMap<QString, bool>{{"B019BAHJ9Q", true}, {"B01GEP5ZZE", false}}));
    EXPECT_EQ(balance.ChannelTotal, 40);
    EXPECT_EQ(balance.InventoryLimit, 250000);
    EXPECT_EQ(balance.HighestEntitledBadge, 1000);
    EXPECT_EQ(balance.MostRecentPurchaseWebPlatform, "amazon");
}

TEST(RestModels, ClaimKeepsItsOffsetAndPointGain)
{
    const auto claim = ParseFixture<Models::Claim>("claim.json");
    EXPECT_EQ(claim.Id, "6a4fb1c0-e5c8-4a55-9d4b-1f8a1c2a3b4c");
    EXPECT_EQ(claim.UserId, "4021");
    EXPECT_EQ(claim.ChannelId, "141981764");
    // The offset from the text must survive the read, here two hours or 7200 seconds. The
    // comparison below works on the instant and would not notice if it were lost.
    EXPECT_EQ(claim.CreatedAt.offsetFromUtc(), 2 * 3600);
    // With the offset of +02:00 the local time is 19:42:11.041, which is 17:42:11.041 in UTC. The
    // last argument of QTime is milliseconds, so 41 stands for .041.
    EXPECT_EQ(claim.CreatedAt.toUTC(), QDateTime(QDate(2020, 6, 18), QTime(17, 42, 11, 41), QTimeZone::utc()));
    ASSERT_TRUE(claim.PointGain);
    EXPECT_EQ(claim.PointGain->TotalPoints, 60);
    EXPECT_EQ(claim.PointGain->BaselinePoints, 50);
    EXPECT_EQ(claim.PointGain->ReasonCode, "CLAIM");
    ASSERT_EQ(claim.PointGain->Multipliers.size(), 1);
    // Multipliers stay plain JSON objects, so their fields are reached by the key of the reply and
    // not by a member name.
    EXPECT_EQ(claim.PointGain->Multipliers[0].at("reason_code"), "SUB_T1");
}

TEST(RestModels, ChannelPanelReadsKeysNamedLikeItsMembers)
{
    const auto panel = ParseFixture<Models::ChannelPanel>("channel_panel.json");
    // These members are spelled as their JSON keys, underscore included, so renaming one for style
    // risks breaking the mapping.
    EXPECT_EQ(panel._id, 33);
    EXPECT_EQ(panel.display_order, 1);
    EXPECT_EQ(panel.kind, "default");
    EXPECT_EQ(panel.html_description, "<p>About me</p>");
    EXPECT_EQ(panel.user_id, 141981764);
    EXPECT_EQ(panel.channel, "quietriver");
    ASSERT_TRUE(panel.data);
    EXPECT_EQ(panel.data->link, "https://example.test/about");
    EXPECT_EQ(panel.data->title, "About");
}

// ---- Chatters list and access-token parts ----------------------------------------------------

TEST(RestModels, ChattersListReadsEveryRole)
{
    const auto reply = ParseFixture<GplData::ChattersResponse>("chatters.json");
    // An empty object is expected here, which differs from null in a JSON comparison.
    EXPECT_EQ(reply.Links, Json::Value::object());
    // The count agrees with the names checked below: one broadcaster, one VIP, two moderators and
    // one viewer make 5.
    EXPECT_EQ(reply.ChatterCount, 5);
    ASSERT_TRUE(reply.Chatters);
    EXPECT_EQ(reply.Chatters->Broadcaster, QList<QString>{"quietriver"});
    EXPECT_EQ(reply.Chatters->Vips, QList<QString>{"harbourlight"});
    EXPECT_EQ(reply.Chatters->Moderators, (QList<QString>{"nightbot", "keeper"}));
    // Roles without anyone in them read as empty lists, so callers can loop over them without a
    // special case.
    EXPECT_TRUE(reply.Chatters->Staff.isEmpty());
    EXPECT_TRUE(reply.Chatters->GlobalMods.isEmpty());
    EXPECT_EQ(reply.Chatters->Viewers, QList<QString>{"a_viewer"});
}

TEST(RestModels, AccessTokenPartsReadFromTheDecodedToken)
{
    // The three parts are converted separately from one parsed token, so a failure points at the
    // part that caused it.
    const auto token = Json::ParseText(ReadFixture("token_parts.json"));
    const auto authorization = Json::FromJson<GplData::Models::Authorization>(token.at("authorization"));
    EXPECT_TRUE(authorization.Forbidden);
    EXPECT_EQ(authorization.Reason, "UNAUTHORIZED_ENTITLEMENTS");
    const auto chansub = Json::FromJson<GplData::Models::Chansub>(token.at("chansub"));
    // The list mixes a string with a number, which is why its elements are JSON values and not
    // strings.
    EXPECT_EQ(chansub.RestrictedBitrates, (QList<Json::Value>{"archives", 720}));
    EXPECT_EQ(chansub.ViewUntil, 1924905600);
    EXPECT_TRUE(Json::FromJson<GplData::Models::Private>(token.at("private")).AllowedToView);
}

// ---- Search index ----------------------------------------------------------------------------

TEST(SearchIndex, TagHitLeavesTheUserMembersUnset)
{
    // FromJson takes a QString, and fromStdString decodes the fixture's bytes as UTF-8. The
    // Bulgarian and Chinese names checked below depend on that step.
    const auto reply = GplData::FilterResponse::FromJson(QString::fromStdString(ReadFixture("search_tags.json")));
    ASSERT_EQ(reply.Results.size(), 1);
    const auto& result = *reply.Results[0];
    EXPECT_EQ(result.NbHits, 1);
    EXPECT_EQ(result.NbPages, 1);
    EXPECT_EQ(result.HitsPerPage, 20);
    EXPECT_EQ(result.ProcessingTimeMs, 1);
    EXPECT_TRUE(result.ExhaustiveFacetsCount);
    EXPECT_EQ(result.Query, "speed");
    // The parameters stay percent-encoded as received; the read does not decode them.
    EXPECT_EQ(result.Params, "query=speed&facetFilters=%5B%22tag_scope%3ASCOPE_CATEGORY%22%5D");
    EXPECT_EQ(result.Index, "tag");
    ASSERT_TRUE(result.Facets && result.Facets->Automated && result.Facets->TagScope);
    // The member False is the counter for hits whose "automated" attribute is false, so it holds a
    // number and not a flag.
    EXPECT_EQ(result.Facets->Automated->False, 1);
    EXPECT_EQ(result.Facets->TagScope->ScopeCategory, 1);

    ASSERT_EQ(result.Hits.size(), 1);
    const auto& hit = *result.Hits[0];
    EXPECT_EQ(hit.TagScope, "SCOPE_CATEGORY");
    EXPECT_EQ(hit.TagName, "speedrun");
    EXPECT_FALSE(hit.Automated);
    EXPECT_EQ(hit.ObjectId, "7cefbf30-4c3e-4aa7-99cd-70aabb662f27");
    // Persistent is an optional, and comparing it with true passes only if it holds a value and
    // that value is true. One check therefore covers presence as well.
    EXPECT_EQ(hit.Persistent, true);
    EXPECT_EQ(hit.Restricted, false);
    EXPECT_EQ(hit.DirectoryFilter, "game");
    EXPECT_EQ(hit.ValidDirectory, "game");
    // A date-like text in a text member stays the text as received.
    EXPECT_EQ(hit.Name, "2021-03-04T05:06:07");
    EXPECT_TRUE(GplData::Serialize::ToJson(reply).contains(R"("name":"2021-03-04T05:06:07",)"));

    ASSERT_TRUE(hit.Localizations);
    EXPECT_EQ(hit.Localizations->PtBr, "Speedrun BR");
    EXPECT_EQ(hit.Localizations->EnUs, "Speedrun");
    EXPECT_EQ(hit.Localizations->BgBg, "Спийдрън");
    EXPECT_EQ(hit.Localizations->ZhTw, "速通");
    EXPECT_TRUE(hit.Localizations->PtPt.isNull());
    ASSERT_TRUE(hit.DescriptionLocalizations);
    EXPECT_EQ(hit.DescriptionLocalizations->EnUs, "For runs against the clock.");

    ASSERT_TRUE(hit.HighlightResult && hit.HighlightResult->TagName);
    EXPECT_EQ(hit.HighlightResult->TagName->Value, "<em>speed</em>run");
    EXPECT_EQ(hit.HighlightResult->TagName->MatchLevel, "full");
    EXPECT_EQ(hit.HighlightResult->TagName->MatchedWords, QList<Json::Value>{"speed"});
    // The highlights are looked up by language key, and value() gives an unset pointer for a key
    // that is not there. The assertion has to come before the dereference below.
    ASSERT_TRUE(hit.HighlightResult->Localizations.value("en-us"));
    EXPECT_EQ(hit.HighlightResult->Localizations.value("en-us")->Value, "<em>Speed</em>run");

    // Members that belong to user hits must be tellable from real values: an unset count is not 0
    // followers, and an unset product flag is not false.
    EXPECT_FALSE(hit.Followers.has_value());
    EXPECT_TRUE(hit.Login.isNull());
    EXPECT_TRUE(hit.ProfileImage.isEmpty());
    EXPECT_TRUE(hit.Game.isNull());
    EXPECT_TRUE(hit.Status.isNull());
    EXPECT_FALSE(hit.HasSubscriptionProducts.has_value());
}

// One Hit record serves both indexes, so this is the mirror of the tag test: the user members are
// filled and the tag members stay null, unset or at their default.
TEST(SearchIndex, UserHitLeavesTheTagMembersUnset)
{
    const auto reply = GplData::FilterResponse::FromJson(QString::fromStdString(ReadFixture("search_users.json")));
    ASSERT_EQ(reply.Results.size(), 1);
    const auto& result = *reply.Results[0];
    EXPECT_EQ(result.Index, "user");
    EXPECT_FALSE(result.Facets);
    ASSERT_EQ(result.Hits.size(), 2);

    const auto& hit = *result.Hits[0];
    EXPECT_EQ(hit.Followers, 12034);
    EXPECT_EQ(hit.Login, "quietriver");
    EXPECT_EQ(hit.ProfileImage, QUrl("https://images.example.test/quietriver-300x300.png"));
    EXPECT_EQ(hit.Game, "Chess");
    EXPECT_EQ(hit.Status, "Opening prep");
    EXPECT_EQ(hit.HasSubscriptionProducts, true);
    EXPECT_EQ(hit.ObjectId, "141981764");
    EXPECT_EQ(hit.Name, "QuietRiver");
    // The highlight record has members for a tag's attributes only, so a user hit's highlights
    // of "login" and "name" are not kept.
    ASSERT_TRUE(hit.HighlightResult);
    EXPECT_FALSE(hit.HighlightResult->TagName);
    EXPECT_TRUE(hit.HighlightResult->Localizations.isEmpty());

    EXPECT_TRUE(hit.TagScope.isNull());
    EXPECT_TRUE(hit.TagName.isNull());
    EXPECT_FALSE(hit.Localizations);
    EXPECT_FALSE(hit.DescriptionLocalizations);
    // Automated is a plain flag without an unset state, so a user hit reads as false. Persistent
    // and Restricted are optionals and can show that the hit had no such attribute.
    EXPECT_FALSE(hit.Automated);
    EXPECT_FALSE(hit.Persistent.has_value());
    EXPECT_FALSE(hit.Restricted.has_value());
    EXPECT_TRUE(hit.DirectoryFilter.isNull());
    EXPECT_TRUE(hit.ValidDirectory.isNull());

    const auto& second = *result.Hits[1];
    EXPECT_FALSE(second.Followers.has_value());
    // A relative address is kept as received and is not completed with a host.
    EXPECT_EQ(second.ProfileImage, "/relative/quietus.png");
    // Here false is a received value, in contrast to the tag hit, where the same member holds no
    // value at all.
    EXPECT_EQ(second.HasSubscriptionProducts, false);
}

TEST(SearchIndex, HighlightOfAnAttributeReadsUserHighlights)
{
    // The three raw strings join into one JSON object. Its outer matchedWords mixes "q" with 1 and
    // needs JSON values, while the list inside "login" holds strings.
    const auto highlight = Json::Parse<GplData::TagName>(
        R"({"value":"<em>q</em>","matchLevel":"partial","matchedWords":["q",1],)"
        R"("login":{"value":"<em>q</em>uiet","matchLevel":"full","fullyHighlighted":true,"matchedWords":["q"]},)"
        R"("name":{"value":"Q","fullyHighlighted":false}})");
    EXPECT_EQ(highlight.MatchLevel, "partial");
    EXPECT_EQ(highlight.MatchedWords, (QList<Json::Value>{"q", 1}));
    ASSERT_TRUE(highlight.Login && highlight.Name);
    EXPECT_EQ(highlight.Login->Value, "<em>q</em>uiet");
    EXPECT_EQ(highlight.Login->MatchLevel, "full");
    EXPECT_TRUE(highlight.Login->FullyHighlighted);
    EXPECT_EQ(highlight.Login->MatchedWords, QList<QString>{"q"});
    EXPECT_EQ(highlight.Name->Value, "Q");
    // "name" has no matchLevel in the input, so the member is a null string and the read still
    // succeeds.
    EXPECT_TRUE(highlight.Name->MatchLevel.isNull());
}

// Compares the complete text, so a change in member order, spacing or null handling shows up.
// Unset strings, optionals and records are written as null, while plain numbers and flags are
// written as 0 and false. Of the hit, just objectID and followers were set.
TEST(SearchIndex, ToJsonWritesEveryMemberCompactlyInOrder)
{
    GplData::FilterResponse response;
    auto result = std::make_shared<GplData::Result>();
    result->Hits.push_back(std::make_shared<GplData::Hit>());
    result->Hits[0]->ObjectId = "1";
    result->Hits[0]->Followers = 3;
    result->NbHits = 1;
    // The quote inside the text has to come out escaped: a"b is written as a\"b.
    result->Query = "a\"b";
    response.Results.push_back(result);
    EXPECT_EQ(GplData::Serialize::ToJson(response),
              R"({"results":[{"hits":[{"tag_scope":null,"tag_name":null,"localizations":null,"automated":false,)"
              R"("name":null,"description_localizations":null,"objectID":"1","_highlightResult":null,)"
              R"("persistent":null,"restricted":null,"directoryFilter":null,"validDirectory":null,"followers":3,)"
              R"("login":null,"profile_image":null,"game":null,"status":null,"has_subscription_products":null}],)"
              R"("nbHits":1,"page":0,"nbPages":0,"hitsPerPage":0,"processingTimeMS":0,"facets":null,)"
              R"("exhaustiveFacetsCount":false,"exhaustiveNbHits":false,"query":"a\"b","params":null,"index":null}]})");
}

TEST(SearchIndex, ToJsonAndFromJsonRoundTrip)
{
    for (const char* name : {"search_tags.json", "search_users.json"}) {
        const auto first = GplData::Serialize::ToJson(
            GplData::FilterResponse::FromJson(QString::fromStdString(ReadFixture(name))));
        // Compares two written texts and not the fixture, because the record drops some
        // attributes, such as a user hit's "login" highlight. Once written, a second read and
        // write must change nothing.
        EXPECT_EQ(GplData::Serialize::ToJson(GplData::FilterResponse::FromJson(first)), first) << name;
    }
}

// Covers three kinds of bad input: text that breaks off, a word where a number belongs, and an
// object where the list of results belongs. They must surface as the same JsonError, so a caller
// needs one handler.
TEST(SearchIndex, FromJsonFailsOnTextThatIsNotAReply)
{
    EXPECT_THROW(GplData::FilterResponse::FromJson("{\"results\":["), Json::JsonError);
    EXPECT_THROW(GplData::FilterResponse::FromJson(R"({"results":[{"nbHits":"many"}]})"), Json::JsonError);
    EXPECT_THROW(GplData::FilterResponse::FromJson(R"({"results":{"hits":[]}})"), Json::JsonError);
}

// ---- Enum and text-number converters --------------------------------------------------------

namespace {

// A converter seen through plain JSON: read turns a JSON input into the member's number (or
// null for no value); write turns a member's number (or null) into JSON.
struct ConverterUnderTest {
    // Both directions take and return plain JSON, which lets converters of different enum types
    // share one map and one test body.
    std::function<Json::Value(const Json::Value&)> read;
    std::function<Json::Value(const Json::Value&)> write;
};

// Builds the pair for an enum type E. Values cross as the enumerator's integer, so the expected
// numbers in the case files depend on the enumerators' values, and reordering an enum without
// explicit values changes them.
template <class E>
ConverterUnderTest EnumConverter()
{
    return {[](const Json::Value& j) {
                // Read through an optional so that a JSON null becomes "no value" rather than a
                // first enumerator. A JsonError from here passes through to ExpectFailure.
                const auto v = Json::FromJson<std::optional<E>>(j);
                return v ? Json::Value(static_cast<int>(*v)) : Json::Value(nullptr);
            },
            [](const Json::Value& n) {
                std::optional<E> v;
                if (!n.is_null())
                    v = static_cast<E>(n.get<int>());
                // The cast above does not check the number, so what happens to one that matches no
                // enumerator is decided here.
                return Json::ToJson(v);
            }};
}

// Built on the first call and then shared. The test compares the result of find with end() from a
// second call, which is valid because both calls return the same map.
const std::map<std::string, ConverterUnderTest>& Converters()
{
    static const std::map<std::string, ConverterUnderTest> converters = {
        {"TypeEnum", EnumConverter<Models::TypeEnum>()},
        {"ContentType", EnumConverter<Models::ContentType>()},
        {"Id", EnumConverter<Models::Id>()},
        {"Source", EnumConverter<Models::Source>()},
        {"State", EnumConverter<Models::State>()},
        {"MatchLevel", EnumConverter<GplData::MatchLevel>()},
        {"TagScopeEnum", EnumConverter<GplData::TagScopeEnum>()},
        {"ParseString",
         {[](const Json::Value& j) {
              // This converter yields a 64-bit number instead of an enum, so it gets its own pair
              // of functions and no integer cast.
              const auto v = Models::ParseStringConverter::ReadJson(j);
              return v ? Json::Value(*v) : Json::Value(nullptr);
          },
          [](const Json::Value& n) {
              return Models::ParseStringConverter::WriteJson(n.is_null() ? std::nullopt
                                                                         : std::optional<qint64>(n.get<qint64>()));
          }}},
    };
    return converters;
}

// Lists bare file names sorted by name, so the order of the cases does not depend on the file
// system. A new case file is picked up without a code change; if none match, the list is empty and
// no case is generated.
std::vector<std::string> ConverterCases()
{
    std::vector<std::string> names;
    const QDir dir(FixturePath(QStringLiteral("converters")));
    for (const QString& file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(file.toStdString());
    return names;
}

// Passes if op throws a JsonError with exactly this message. Failures are recorded without ending
// the test, so the remaining inputs of the table still run. Other exception types are not caught
// here and fail the test through the framework.
void ExpectFailure(const std::function<Json::Value(const Json::Value&)>& op, const Json::Value& input,
                   const std::string& message)
{
    try {
        const auto got = op(input);
        ADD_FAILURE() << input.dump() << " gave " << got.dump() << " instead of failing";
    } catch (const Json::JsonError& e) {
        EXPECT_EQ(e.what(), message) << input.dump();
    }
}

} // namespace

// The parameter is the name of a case file inside the converters directory.
class ConverterCase : public testing::TestWithParam<std::string> {};

TEST_P(ConverterCase, ReadsWritesAndFailsAsTabled)
{
    const auto c = Json::ParseText(ReadFixture(QStringLiteral("converters/") + QString::fromStdString(GetParam())));
    const auto found = Converters().find(c.at("converter").get<std::string>());
    // A case file naming an unknown converter ends the test here, before the end iterator would be
    // dereferenced.
    ASSERT_NE(found, Converters().end()) << c.at("converter");
    const auto& converter = found->second;

    // An entry of the table is a pair: the input at index 0 and the expected result at index 1.
    for (const auto& pair : c.at("reads"))
        EXPECT_EQ(converter.read(pair.at(0)), pair.at(1)) << "read " << pair.at(0).dump();
    for (const auto& pair : c.at("writes"))
        EXPECT_EQ(converter.write(pair.at(0)), pair.at(1)) << "write " << pair.at(0).dump();
    // The message is looked up inside the loop, so a case file needs "readMessage" only if it
    // lists read failures. The list itself must be present, even if empty. The same holds for the
    // write side.
    for (const auto& input : c.at("readFailures"))
        ExpectFailure(converter.read, input, c.at("readMessage").get<std::string>());
    for (const auto& input : c.at("writeFailures"))
        ExpectFailure(converter.write, input, c.at("writeMessage").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(RestModels, ConverterCase, testing::ValuesIn(ConverterCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut off and other characters are replaced: "a-b.json"
                             // becomes a_b. Two files that end up with the same name would clash,
                             // as names within a suite must be unique.
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });
