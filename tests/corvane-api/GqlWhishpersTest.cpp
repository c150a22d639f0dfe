/*
 * Registers six whisper calls as named cases and then tests the sending call against a local fake
 * service. Each registered coroutine picks its arguments out of a JSON value, awaits one function
 * of Gql::Whishpers and turns the result into JSON through ThreadJson and MessageJson. The
 * SendWhisperTest fixture points the configuration at its own FakeGqlService for as long as it
 * lives, so SendMessage runs there against replies the test has set up.
 */
#include "GqlCases.h"

#include "Config/AppConfig.h"
#include "FakeGqlService.h"
#include "GqlWhishpers.h"
#include "TestEnvironment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace CorvaneApi;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeResponse;
using GqlCases::Arg;
using Json::Value;

namespace {

Value MessageJson(const GplData::Models::ThreadMessage& message)
{
    // A missing sender or content is written as an empty string, so the output does not tell it
    // from one that is present but empty.
    return {{"Id", message.Id.toStdString()},
            {"From", message.From ? message.From->Id.toStdString() : std::string()},
            {"Content", message.Content ? message.Content->ContentContent.toStdString() : std::string()},
            {"SentAt", Json::ToJson(message.SentAt)}};
}

Value ThreadJson(const GplData::Models::WhisperThread& thread)
{
    Value messages = Value::array();
    // Without a message connection the array stays empty, the same output as for a connection that
    // has no edges.
    if (thread.Messages) {
        // An edge without a node keeps its place and cursor and gets a null Message, so the output
        // has one entry for each edge.
        for (const auto& edge : thread.Messages->Edges)
            messages.push_back({{"Cursor", edge.Cursor.toStdString()}, {"Message", edge.Node ? MessageJson(*edge.Node) : Value()}});
    }
    Value participants = Value::array();
    for (const auto& participant : thread.Participants)
        participants.push_back(participant.Login.toStdString());
    return {{"Id", thread.Id.toStdString()},
            {"Participants", participants},
            {"Unread", thread.UnreadMessagesCount},
            {"Messages", messages}};
}

// The constructor of this constant runs during static initialisation, which registers the case
// without a test naming it. The lambda captures nothing and takes its parameters by value, so they
// live in the coroutine frame and outlast the co_await.
const GqlCases::Register getThreads("Whishpers.GetThreads", [](Value args, QString clientId) -> GqlCases::Result {
    const auto threads = co_await Gql::Whishpers::GetThreads(clientId, Arg<std::optional<QString>>(args, "cursor"));
    // A null result becomes JSON null, while a reply without threads becomes an empty array; the
    // two stay distinct.
    if (!threads)
        co_return Value();
    Value out = Value::array();
    for (const auto& edge : threads->Edges)
        out.push_back({{"Cursor", edge.Cursor.toStdString()}, {"Thread", edge.Node ? ThreadJson(*edge.Node) : Value()}});
    co_return out;
});

const GqlCases::Register getMessages("Whishpers.GetMessages", [](Value args, QString clientId) -> GqlCases::Result {
    const auto thread = co_await Gql::Whishpers::GetMessages(Arg<QString>(args, "threadId"), clientId,
                                                             Arg<std::optional<QString>>(args, "cursor"));
    co_return thread ? ThreadJson(*thread) : Value();
});

const GqlCases::Register sendMessage("Whishpers.SendMessage", [](Value args, QString clientId) -> GqlCases::Result {
    const auto message = co_await Gql::Whishpers::SendMessage(Arg<QString>(args, "message"),
                                                              Arg<QString>(args, "recipientUserID"), clientId);
    co_return message ? MessageJson(*message) : Value();
});

const GqlCases::Register markAllAsRead("Whishpers.MarkAllAsRead", [](Value, QString clientId) -> GqlCases::Result {
    // The call yields no value here, so "done" says only that it finished without throwing.
    co_await Gql::Whishpers::MarkAllAsRead(clientId);
    co_return Value("done");
});

const GqlCases::Register markThreadAsRead("Whishpers.MarkThreadAsRead", [](Value args, QString clientId) -> GqlCases::Result {
    co_await Gql::Whishpers::MarkThreadAsRead(Arg<QString>(args, "threadId"), Arg<QString>(args, "lastReadMessageID"),
                                              clientId);
    co_return Value("done");
});

const GqlCases::Register archiveThread("Whishpers.ArchiveThread", [](Value args, QString clientId) -> GqlCases::Result {
    co_await Gql::Whishpers::ArchiveThread(Arg<QString>(args, "threadId"), clientId);
    co_return Value("done");
});

// ---- Sending through the stand-in service --------------------------------------------------------

class SendWhisperTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so fake is ready when its patch is read. The
    // destructor body likewise runs before fake is destroyed, so the override is gone before the
    // service is.
    SendWhisperTest() { AppConfig::Override(fake.ConfigPatch()); }
    ~SendWhisperTest() override { AppConfig::ClearOverride(); }

    std::shared_ptr<GplData::Models::ThreadMessage> Send()
    {
        return CorvaneTest::Run(Gql::Whishpers::SendMessage(QStringLiteral("hi"), QStringLiteral("601"), QStringLiteral("cid")));
    }

    CorvaneFakes::FakeGqlService fake{CorvaneTest::FixturesDir(QStringLiteral("gql"))};
};

TEST_F(SendWhisperTest, EveryCallSendsAFreshDigestAsNonce)
{
    fake.AnswerFixture(QStringLiteral("SendWhisper"));

    ASSERT_NE(Send(), nullptr);
    ASSERT_NE(Send(), nullptr);

    const auto operations = fake.Router().Operations();
    // Both calls pass the same text, recipient and client id, so a nonce derived from the
    // arguments alone would fail the comparison of the two.
    ASSERT_EQ(operations.size(), 2);
    const QString first = QString::fromStdString(operations[0]["variables"]["input"]["nonce"].get<std::string>());
    const QString second = QString::fromStdString(operations[1]["variables"]["input"]["nonce"].get<std::string>());
    // Thirty-two lower-case hex digits are the form of an MD5 digest. The anchors reject a longer
    // string that merely contains one.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    EXPECT_TRUE(digest.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(digest.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST_F(SendWhisperTest, AFailedRequestGivesNull)
{
    // Error statuses, a body that is no JSON, JSON of the wrong shape and a dropped connection
    // must all end as a null pointer; an exception from any of them would fail the test.
    const FakeResponse failures[] = {
        FakeResponse::Json(R"({"error":"Unauthorized","status":401,"message":"OAuth token is missing"})", 401),
        FakeResponse::Json(R"({"error":"Service Unavailable","status":503})", 503),
        FakeResponse::Text("<html>not json</html>"),
        FakeResponse::Json(R"([{"data":{"sendWhisper":{"message":{"id":"m-9"}}}}])"), // an array, not one reply
        FakeResponse::Disconnect(),
    };
    for (const FakeResponse& failure : failures) {
        // The handler copies its reply, and the route is set anew in each round, so every round
        // depends on the newest handler answering.
        fake.Server().Route("POST", QStringLiteral("/gql"), [failure](const CorvaneFakes::RecordedRequest&) { return failure; });
        EXPECT_EQ(Send(), nullptr) << failure.status << " " << failure.body.toStdString();
    }
}

} // namespace
