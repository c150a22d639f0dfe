#include "GqlCases.h"

#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeGqlService.h"
#include "Gql.h"
#include "JsonCases.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "napis/Authentications.h"
#include "napis/Exceptions/TwitchException.h"

#include "ApplicationData.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace CorvaneApi;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeGqlService;
using CorvaneFakes::FakeResponse;
using GplData::GplResponse;
using Json::Value;

namespace {

const QString clientId = QStringLiteral("test-client-id");

// ---- Calls of the case table -------------------------------------------------------------------

Json::Value Operation(const Value& description)
{
    // The name and the hash must be present, as at() throws without them, while missing variables
    // become an empty object. The c_str() pointers point into the description, so it has to
    // outlive this call.
    return Gql::PersistedQuery(description.at("operationName").get_ref<const std::string&>().c_str(),
                               description.at("sha256Hash").get_ref<const std::string&>().c_str(),
                               description.value("variables", Value::object()));
}

const GqlCases::Register batchCall("Batch", [](Value args, QString id) -> GqlCases::Result {
    QList<Json::Value> operations;
    for (const Value& description : args.at("operations"))
        operations.append(Operation(description));
    // The list is a named local, so it lives in the coroutine frame until the awaited batch has
    // finished.
    const auto replies = co_await Gql::Batch(id, operations);
    co_return Value(replies.size());
});

const GqlCases::Register singleCall("Single", [](Value args, QString id) -> GqlCases::Result {
    const auto operation = Operation(args.at("operation"));
    const GplResponse reply = co_await Gql::Single(id, operation);
    // Only the presence of data is reported; these cases are about the body that was sent, not the
    // content of the reply.
    co_return Value(reply.Data != nullptr);
});

const GqlCases::Register inlineCall("Inline", [](Value args, QString id) -> GqlCases::Result {
    const auto operation = Gql::InlineQuery(args.at("query").get_ref<const std::string&>().c_str(), args.at("variables"));
    const GplResponse reply = co_await Gql::Single(id, operation);
    co_return Value(reply.Data != nullptr);
});

const GqlCases::Register topTagsCall("GetTopTags", [](Value args, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::GetTopTags(id, GqlCases::Arg<bool>(args, "showTopTagsByCategory")));
});

const GqlCases::Register followedAndRecommendCall(
    "GetFollowedAndRecommendStream", [](Value, QString id) -> GqlCases::Result {
        const auto replies = co_await Gql::GetFollowedAndRecommendStream(id);
        co_return Value(replies.size());
    });

const GqlCases::Register searchTagsCall("SearchTags", [](Value args, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::SearchTags(id, GqlCases::Arg<QString>(args, "q"),
                                                     GqlCases::Arg<GplData::TagScopeEnum>(args, "sc")));
});

// The kind and id of each shelf item, e.g. "TwitchStream 42".
Value SectionsJson(const QList<Data::Section>& sections)
{
    // Sections and items stay in the order they came in, so a case also checks the order of the
    // shelves.
    Value out = Value::array();
    for (const Data::Section& section : sections) {
        Value items = Value::array();
        for (const Data::ParsedNode& item : section.Items) {
            // Overload resolution prefers the exact lambdas, and the generic one takes whatever
            // other alternative the variant holds. std::visit needs one return type for all of
            // them, which is why the fallback builds a std::string and not a literal.
            items.push_back(std::visit(
                Data::Overloaded{[](const std::shared_ptr<Data::TwitchStream>& r) { return "TwitchStream " + r->Id.toStdString(); },
                                 [](const std::shared_ptr<Data::Video>& r) { return "Video " + r->Id.toStdString(); },
                                 [](const std::shared_ptr<Data::Clip>& r) { return "Clip " + r->Id.toStdString(); },
                                 [](const std::shared_ptr<Data::Game>& r) { return "Game " + r->Id.toStdString(); },
                                 [](const auto&) { return std::string("other"); }},
                item));
        }
        out.push_back({{"Title", section.Title.toStdString()}, {"ThumbWidth", section.ThumbWidth}, {"Items", items}});
    }
    return out;
}

const GqlCases::Register discoverCall("GetDiscover", [](Value, QString id) -> GqlCases::Result {
    co_return SectionsJson(co_await Gql::GetDiscover(id));
});

// ---- The case runner -------------------------------------------------------------------------

// The expected text as a pattern: "<random:N>" stands for N lower-case letters and digits (a fresh
// request id) and "<hex:N>" for N lower-case hexadecimal digits (a digest); the rest is literal.
bool BodyMatches(const QString& expected, const QString& actual)
{
    static const QRegularExpression token(QStringLiteral("<(random|hex):(\\d+)>"));
    QString pattern;
    qsizetype at = 0;
    // Each round copies the literal text since the last token, then adds a character class for the
    // token. For example, id=<random:4>; gives the escaped "id=", then [a-z0-9]{4}, and the ";" is
    // left for the step after the loop.
    for (auto it = token.globalMatch(expected); it.hasNext();) {
        const auto match = it.next();
        // JSON is full of braces, brackets and dots that a pattern would read as operators, so the
        // literal parts must be escaped.
        pattern += QRegularExpression::escape(expected.mid(at, match.capturedStart() - at));
        pattern += (match.captured(1) == QLatin1String("random") ? QStringLiteral("[a-z0-9]{") : QStringLiteral("[0-9a-f]{")) +
                   match.captured(2) + QLatin1Char('}');
        at = match.capturedEnd();
    }
    // Adds the text after the last token. Without any token, at is still 0 and the whole expected
    // text is compared literally.
    pattern += QRegularExpression::escape(expected.mid(at));
    // Anchoring makes the pattern cover the whole body; otherwise a body with extra text before or
    // after the expected part would pass.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(actual).hasMatch();
}

class GqlCaseTest : public ::testing::TestWithParam<std::string> {
protected:
    // GoogleTest runs this even after a failed ASSERT has left the test early, so one case's
    // override does not reach the next.
    void TearDown() override { AppConfig::ClearOverride(); }
};

TEST_P(GqlCaseTest, SendsTheExactBodyAndGivesTheExpectedOutcome)
{
    const QString path = CorvaneTest::CasePath(QStringLiteral("gql-bodies"), GetParam());
    Value testCase = JsonCases::ReadCase(path);
    FakeGqlService fake(CorvaneTest::FixturesDir(QStringLiteral("gql")));
    AppConfig::Override(fake.ConfigPatch());
    AppConfig::Override({{"search", {{"applicationId", "TESTAPP123"}, {"apiKey", "0123456789abcdef0123456789abcdef"}}}});
    // The replies and both overrides have to be in place before RunCall, because the call sends
    // its requests while it runs.
    GqlCases::AnswerReplies(fake, testCase);

    // A call ends in either a result or an error text. The checks below look at error first, since
    // dereferencing the empty one of the two is not allowed.
    const auto [result, error] = GqlCases::RunCall(testCase, clientId);

    const bool rewrite = JsonCases::Rewriting("CORVANE_REWRITE_CASES");
    const QList<QByteArray> bodies = fake.Bodies();
    const Value& expectedBody = testCase.at("body");
    // A lone body is wrapped so that both forms compare as lists: "abc" becomes ["abc"], and []
    // states that no request is sent. This is a copy, so the failure message still shows the old
    // expectation after the rewrite below changes testCase.
    const Value expectedBodies = expectedBody.is_array() ? expectedBody : Value::array({expectedBody});
    // Comparing the counts first keeps the loop within both lists, and the loop stops at the first
    // body that differs.
    bool bodiesMatch = static_cast<qsizetype>(expectedBodies.size()) == bodies.size();
    for (qsizetype i = 0; bodiesMatch && i < bodies.size(); ++i)
        bodiesMatch = BodyMatches(QString::fromStdString(expectedBodies[static_cast<size_t>(i)].get<std::string>()),
                                  QString::fromUtf8(bodies[i]));
    // A matching body is left alone even in a rewrite run. Otherwise its <random:N> and <hex:N>
    // tokens would be replaced by the values of this one run, and the next run would fail.
    if (rewrite && !bodiesMatch) {
        Value actual = Value::array();
        for (const QByteArray& body : bodies)
            actual.push_back(body.toStdString());
        // One body is stored without the list, the short form that the wrapping above accepts;
        // none or several are stored as a list.
        testCase["body"] = actual.size() == 1 ? actual[0] : actual;
    }
    // bodiesMatch is not computed again after a rewrite, so the run that replaces a body still
    // reports the difference. The message shows only the last body sent, along with the number of
    // requests.
    EXPECT_TRUE(bodiesMatch) << "expected " << expectedBodies.dump() << "\n     got " << Value(bodies.isEmpty() ? "" : bodies.back().toStdString()).dump()
                             << " (" << bodies.size() << " request(s))";

    if (testCase.contains("target")) {
        EXPECT_EQ(fake.LastTarget().toStdString(), testCase["target"].get<std::string>());
    }
    // The keys a case holds decide what is checked. In a rewrite run the stored value is replaced
    // before the comparison, so a changed result passes at once.
    if (testCase.contains("result")) {
        // A failed ASSERT returns from the test, so a case that expects a result but gets an error
        // is not written back. Changing a case from one outcome to the other means editing its
        // file by hand.
        ASSERT_FALSE(error.has_value()) << "the call failed: " << *error;
        if (rewrite)
            testCase["result"] = *result;
        // Compared as values, so 280 and 280.0 are one number; members and items keep their order.
        EXPECT_TRUE(*result == testCase["result"]) << "expected " << Json::Dump(testCase["result"]) << "\n     got "
                                                   << Json::Dump(*result);
    }
    if (testCase.contains("error")) {
        ASSERT_TRUE(error.has_value()) << "the call gave " << Json::Dump(*result);
        if (rewrite)
            testCase["error"] = *error;
        EXPECT_EQ(*error, testCase["error"].get<std::string>());
    }
    // Reached only when no ASSERT has failed. The file is then written even if nothing in the case
    // changed.
    if (rewrite)
        JsonCases::WriteCase(path, testCase);
}

// The case names make the tests, so a new case needs code here only when it uses a call that is
// not registered yet.
INSTANTIATE_TEST_SUITE_P(Cases, GqlCaseTest, ::testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("gql-bodies"))),
                         CorvaneTest::CaseTestName);

// ---- Body writing ------------------------------------------------------------------------------

TEST(GqlBodyTest, VariablesKeepTheirOrderAndWriteNullsAndDefaults)
{
    // The names are deliberately not in alphabetical order, to show that insertion order is kept.
    // A null QString is written as null but QString("") as "", and 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so the number must stay an integer all the way.
    const Value variables = Gql::Object({{"cursor", std::optional<QString>()},
                                         {"name", QString()},
                                         {"empty", QString("")},
                                         {"limit", 0},
                                         {"big", qint64(9007199254740993)},
                                         {"flag", false},
                                         {"tags", QStringList{}},
                                         {"ids", QStringList{"a", "b"}},
                                         {"input", Gql::Object({})},
                                         {"none", nullptr},
                                         {"platform", "web"}});
    EXPECT_EQ(Json::Dump(variables), R"({"cursor":null,"name":null,"empty":"","limit":0,"big":9007199254740993,)"
                                     R"("flag":false,"tags":[],"ids":["a","b"],"input":{},"none":null,"platform":"web"})");
}

TEST(GqlBodyTest, FormValueKeepsOnlyUnreservedCharacters)
{
    // A space becomes "+", and other characters are written as their UTF-8 bytes in upper-case
    // hex: é is two bytes, %C3%A9, and € is three, %E2%82%AC. Note that "~" is encoded here while
    // "!", "*" and the parentheses are kept.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"a b", "a+b"},
        {"x&page=9", "x%26page%3D9"},
        {"-_.!*()", "-_.!*()"},
        {"~'+%#?/", "%7E%27%2B%25%23%3F%2F"},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "caf%C3%A9+%E2%82%AC"},
        {"\"\n\t", "%22%0A%09"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(Gql::FormValue(text), encoded) << text.toStdString();
}

// ---- Selection and reading ---------------------------------------------------------------------

QList<GplResponse> Replies(std::string_view text)
{
    return Json::Parse<QList<GplResponse>>(text);
}

std::string FailureOf(const std::function<void()>& read)
{
    // Only GqlError becomes text. Any other exception passes through and fails the test, so a
    // parse error cannot be mistaken for an expected failure.
    try {
        read();
    } catch (const GqlError& e) {
        return e.what();
    }
    // A fixed text for success lets tables and comparisons treat "did not fail" like any other
    // outcome.
    return "(no failure)";
}

using GplData::Models::UserNode;

TEST(GqlSelectionTest, FirstReplyOfAnEmptyListFails)
{
    EXPECT_EQ(FailureOf([] { Gql::FirstReply(QList<GplResponse>()); }), "The service sent no reply");
    EXPECT_EQ(FailureOf([] { Gql::FirstReplyWith(QList<GplResponse>(), &GplData::Data::User); }), "The service sent no reply");
}

TEST(GqlSelectionTest, FirstReplyWithPassesOverRepliesWithoutTheMember)
{
    // The first reply has no data and the second has a null user, so the third is the first match;
    // the fourth shows that the search stops there.
    const auto replies = Replies(R"([{"errors":[{"message":"timeout"}],"data":null},{"data":{"user":null}},)"
                                 R"({"data":{"user":{"login":"second"}}},{"data":{"user":{"login":"third"}}}])");
    EXPECT_EQ(Gql::FirstReplyWith(replies, &GplData::Data::User).Data->User->Login, "second");

    // With a longer path a reply counts only if it has every member of it: "a" has a user but no
    // videos, so "b" is chosen. When no reply qualifies, the failure names the whole path.
    const auto deeper = Replies(R"([{"data":{"user":{"login":"a"}}},{"data":{"user":{"login":"b","videos":{"edges":[]}}}}])");
    EXPECT_EQ(Gql::FirstReplyWith(deeper, &GplData::Data::User, &UserNode::Videos).Data->User->Login, "b");
    EXPECT_EQ(FailureOf([&] { Gql::FirstReplyWith(deeper, &GplData::Data::User, &UserNode::Follows); }),
              "No reply has data.user.follows");
}

TEST(GqlSelectionTest, AReplyWithErrorsOnlyFailsWithTheServicesMessage)
{
    // Two errors are given to show that the first message is the one reported, whichever helper
    // finds the failure.
    const auto replies = Replies(R"([{"errors":[{"message":"service timeout","path":["user"]},{"message":"second"}],"data":null}])");
    EXPECT_EQ(FailureOf([&] { Gql::FirstReplyWith(replies, &GplData::Data::User); }), "service timeout");
    EXPECT_EQ(FailureOf([&] { Gql::Require(Gql::FirstReply(replies), &GplData::Data::User); }), "service timeout");
    EXPECT_EQ(FailureOf([&] { Gql::Require(Gql::FirstReply(replies)); }), "service timeout");
    EXPECT_EQ(FailureOf([&] { Gql::RequireNoErrors(replies); }), "service timeout");
}

TEST(GqlSelectionTest, RequireNamesTheFirstMissingMemberOfThePath)
{
    // Each reply gets one step further along data.user.videos, and the failure names the step that
    // is missing. The empty videos object in the last one counts as present.
    const auto replies = Replies(R"([{"data":null},{"data":{}},{"data":{"user":{"id":"7"}}},{"data":{"user":{"id":"7","videos":{}}}}])");
    const auto videos = [&](qsizetype i) { Gql::Require(replies[i], &GplData::Data::User, &UserNode::Videos); };
    EXPECT_EQ(FailureOf([&] { videos(0); }), "The reply has no data");
    EXPECT_EQ(FailureOf([&] { videos(1); }), "The reply has no data.user");
    EXPECT_EQ(FailureOf([&] { videos(2); }), "The reply has no data.user.videos");
    EXPECT_EQ(FailureOf([&] { videos(3); }), "(no failure)");
    EXPECT_EQ(Gql::Require(replies[2], &GplData::Data::User, &UserNode::Id), "7");
}

TEST(GqlSelectionTest, LookupGivesANullLastMemberButFailsOnTheWayOrOnARefusal)
{
    // The first and third replies have the same null videos; only the errors list makes the third
    // a refusal. Without errors a null last member is a valid answer, but a null user on the way
    // to it is not.
    const auto replies = Replies(R"([{"data":{"user":{"id":"7","videos":null}}},{"data":{"user":null}},)"
                                 R"({"errors":[{"message":"forbidden"}],"data":{"user":{"id":"7","videos":null}}}])");
    EXPECT_EQ(Gql::Lookup(replies[0], &GplData::Data::User, &UserNode::Videos), nullptr);
    EXPECT_EQ(FailureOf([&] { Gql::Lookup(replies[1], &GplData::Data::User, &UserNode::Videos); }), "The reply has no data.user");
    EXPECT_EQ(FailureOf([&] { Gql::Lookup(replies[2], &GplData::Data::User, &UserNode::Videos); }), "forbidden");
}

TEST(GqlSelectionTest, DataThatIsThereIsReadDespiteErrorsOfOtherMembers)
{
    // Errors matter only once the wanted member is missing: login can be read, while the null
    // stream fails with the service's message instead of the "has no" text.
    const auto replies = Replies(R"([{"errors":[{"message":"stream unavailable"}],"data":{"user":{"login":"a","stream":null}}}])");
    EXPECT_EQ(Gql::Require(Gql::FirstReplyWith(replies, &GplData::Data::User), &GplData::Data::User).Login, "a");
    EXPECT_EQ(FailureOf([&] { Gql::Require(replies[0], &GplData::Data::User, &UserNode::Stream); }), "stream unavailable");
}

TEST(GqlSelectionTest, RequireChangeFailsUnlessTheServiceConfirmsTheChange)
{
    struct Case {
        const char* reply;
        const char* failure;
    };
    // An "error": null inside the change still means success. For a refusal inside the change, its
    // message is preferred to its code; a top-level error without a message gives the general
    // text.
    const Case cases[] = {
        {R"({"data":{"followUser":{"follow":{"user":{"id":"1"}},"error":null}}})", "(no failure)"},
        {R"({"errors":[{"message":"forbidden"}],"data":null})", "forbidden"},
        {R"({"errors":[{"path":["followUser"]}],"data":{"followUser":null}})", "The service refused the request"},
        {R"({"data":{"followUser":null}})", "The reply has no data.followUser"},
        {R"({"data":null})", "The reply has no data.followUser"},
        {R"({"data":{"followUser":{"error":{"code":"TOO_MANY_FOLLOWS"}}}})", "TOO_MANY_FOLLOWS"},
        {R"({"data":{"followUser":{"error":{"code":"X","message":"Follow limit reached"}}}})", "Follow limit reached"},
        {R"([])", "The service's reply is not an object"},
    };
    for (const Case& c : cases) {
        const Value reply = Json::ParseText(c.reply);
        EXPECT_EQ(FailureOf([&] { Gql::RequireChange(reply, "followUser"); }), c.failure) << c.reply;
    }
    // On success the change's own object comes back, here the content of followUser, so a caller
    // can read on from it.
    const Value done = Json::ParseText(cases[0].reply);
    EXPECT_EQ(Gql::RequireChange(done, "followUser").at("follow").at("user").at("id"), "1");
}

// ---- Paging ------------------------------------------------------------------------------------

class GqlPagingTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GqlPagingTest, CursorRuleAndMappedItems)
{
    const Value testCase = JsonCases::ReadCase(CorvaneTest::CasePath(QStringLiteral("gql-paging"), GetParam()));
    const auto connection = Json::FromJson<GplData::FollowedLiveUsers>(testCase.at("connection"));

    const GplData::PagedResponse<Data::Video> page = Gql::ToPage<Data::Video>(connection);

    // Each paging case must state its cursor, even when there is no next page, because at() throws
    // on a missing key.
    EXPECT_EQ(Json::Dump(Json::ToJson(page.Cursor)), Json::Dump(testCase.at("cursor"))) << testCase.at("case");
    Value ids = Value::array();
    for (const auto& video : page.Data)
        ids.push_back(video->Id.toStdString());
    EXPECT_EQ(Json::Dump(ids), Json::Dump(testCase.at("ids"))) << testCase.at("case");
}

INSTANTIATE_TEST_SUITE_P(Cases, GqlPagingTest, ::testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("gql-paging"))),
                         CorvaneTest::CaseTestName);

TEST(GqlPagingTypedTest, NodesAlreadyReadAsRecordsAreTakenAndNullsLeftOut)
{
    // The middle edge has a null node and must leave no gap in the items. As there is a next page,
    // the cursor comes from the last edge, "c".
    const auto follows = Json::Parse<GplData::Follows>(
        R"({"edges":[{"cursor":"a","node":{"id":"1","login":"one"}},{"cursor":"b","node":null},)"
        R"({"cursor":"c","node":{"id":"3","login":"three"}}],"pageInfo":{"hasNextPage":true}})");

    const auto page = Gql::ToPage<UserNode>(follows);

    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(page.Data.size(), 2);
    EXPECT_EQ(page.Data[0]->Login, "one");
    EXPECT_EQ(page.Data[1]->Login, "three");
    EXPECT_EQ(page.Cursor, "c");
}

TEST(GqlPagingTypedTest, AMapThatFailsLeavesOnlyThatNodeOut)
{
    // The middle node holds a string where the map reads an int, so get<int>() throws for it, and
    // the page keeps 1 and 3.
    const auto connection = Json::Parse<GplData::FollowedLiveUsers>(
        R"({"edges":[{"cursor":"a","node":{"n":1}},{"cursor":"b","node":{"n":"x"}},{"cursor":"c","node":{"n":3}}]})");

    const auto page = Gql::ToPage<int>(connection, [](const Value& node) {
        return std::make_shared<int>(node.at("n").get<int>());
    });

    ASSERT_EQ(page.Data.size(), 2);
    EXPECT_EQ(*page.Data[0], 1);
    EXPECT_EQ(*page.Data[1], 3);
    // The last edge has the cursor "c", but without pageInfo nothing says that another page
    // follows, so no cursor is given.
    EXPECT_EQ(page.Cursor, std::nullopt);
}

// ---- Requests through the stand-in service -----------------------------------------------------

class GqlServiceTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so the fake already exists when
    // its patch is read.
    GqlServiceTest() { AppConfig::Override(fake.ConfigPatch()); }
    ~GqlServiceTest() override
    {
        // The destructor body runs before the members are destroyed, so the override is gone
        // before the fake it refers to. Removing the token keeps a signed-in test from affecting
        // the test that expects no Authorization header.
        AppConfig::ClearOverride();
        Platform::ApplicationData::LocalSettings().Remove(napis::Authentications::auth_key);
    }

    FakeGqlService fake{CorvaneTest::FixturesDir(QStringLiteral("gql"))};
};

TEST_F(GqlServiceTest, PostsTheBodyAsJsonTextWithTheSignedInToken)
{
    const QString token = QStringLiteral("t0ken");
    // The token is stored encrypted, yet the header below must carry the plain text, so the test
    // covers the decryption on the request path too.
    Platform::ApplicationData::LocalSettings().Insert(
        napis::Authentications::auth_key,
        *Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true));
    fake.AnswerFixture(QStringLiteral("TopTags"));

    const auto tags = CorvaneTest::Run(Gql::GetTopTags(clientId, true));

    ASSERT_EQ(fake.Server().Requests().size(), 1);
    const auto request = fake.Server().LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/gql");
    EXPECT_EQ(request.Header("Authorization"), "OAuth t0ken");
    EXPECT_EQ(request.Header("Client-ID"), clientId.toUtf8());
    EXPECT_TRUE(request.Header("Content-Type").startsWith("application/json"));
    EXPECT_FALSE(tags.isEmpty());
}

TEST_F(GqlServiceTest, WithoutATokenNoAuthorizationIsSent)
{
    fake.AnswerFixture(QStringLiteral("TopTags"));
    CorvaneTest::Run(Gql::GetTopTags(clientId, false));
    EXPECT_FALSE(fake.Server().LastRequest().HasHeader("Authorization"));
}

TEST_F(GqlServiceTest, ReplyFailuresReachTheCaller)
{
    // The same route is set again for each failure, so every call meets a different answer: an
    // empty list, JSON of the wrong shape and an HTTP 503. Each kind reaches the caller as its own
    // exception type.
    fake.Server().Route("POST", "/gql", [](const CorvaneFakes::RecordedRequest&) { return FakeResponse::Json("[]"); });
    EXPECT_EQ(FailureOf([] { CorvaneTest::Run(Gql::GetTopTags(clientId, false)); }), "The service sent no reply");

    fake.Server().Route("POST", "/gql", [](const CorvaneFakes::RecordedRequest&) {
        return FakeResponse::Json(R"({"data":{"topTags":[]}})");
    });
    EXPECT_THROW(CorvaneTest::Run(Gql::GetTopTags(clientId, false)), Json::JsonError);

    fake.Server().Route("POST", "/gql", [](const CorvaneFakes::RecordedRequest&) {
        return FakeResponse::Json(R"({"error":"Service Unavailable","status":503})", 503);
    });
    EXPECT_THROW(CorvaneTest::Run(Gql::GetTopTags(clientId, false)), napis::Exceptions::TwitchException);
}

TEST_F(GqlServiceTest, SidePaneBatchGivesTheThreeRepliesInRequestOrder)
{
    for (const char* operation : {"FollowedChannels", "RecommendedChannels", "OnlineFriends"})
        fake.AnswerFixture(QString::fromLatin1(operation));

    const auto replies = CorvaneTest::Run(Gql::GetFollowedAndRecommendStream(clientId));

    ASSERT_EQ(replies.size(), 3);
    // The first and third replies are both read through CurrentUser, so only Follows and Friends
    // tell them apart; swapped replies would fail here.
    EXPECT_EQ(Gql::Require(replies[0], &GplData::Data::CurrentUser, &GplData::CurrentUser::Follows).Edges.size(), 2);
    EXPECT_EQ(Gql::Require(replies[1], &GplData::Data::RecommendedStreams).Edges.size(), 1);
    EXPECT_EQ(Gql::Require(replies[2], &GplData::Data::CurrentUser, &GplData::CurrentUser::Friends).Edges.size(), 1);
}

} // namespace
