/*
 * Drives a PubSub client against an in-process fake WebSocket service and checks the frames it
 * sends, the messages it raises and how it recovers from a lost connection. The fixture points the
 * global configuration at the fake before a test connects, and a signal handler collects what the
 * client raises. Tests then compare two records: the frames the service received, with their
 * random nonces masked, and the messages the client delivered. Frame and message cases are read
 * from JSON fixtures, one test per file. Because the work is asynchronous, checks follow a wait
 * with a time limit, and clearing a record sets where the next count starts.
 */
#include "Config/AppConfig.h"
#include "Json/Json.h"
#include "napis/Models/BroadcastSettings.h"
#include "napis/Models/ComunityUserPoint.h"
#include "napis/Models/PubSubMsg.h"
#include "napis/Models/PubSubPlayback.h"
#include "napis/Models/PubSubPrecense.h"
#include "napis/PubSub.h"
#include "napis/ReconnectBackoff.h"

#include "FakePubSubServer.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Corvane::Shared::AppConfig;
using CorvaneApi::napis::PubSub;
using CorvaneApi::napis::ReconnectBackoff;
using CorvaneFakes::FakePubSubServer;
using CorvaneFakes::FakeWebSocketServer;
using CorvaneFakes::WaitUntil;

namespace Json = CorvaneApi::Json;
namespace Models = CorvaneApi::napis::Models;
using Models::Topics;

namespace {

// The fixture's own Run() would hide CorvaneTest::Run inside the tests.
void Await(QCoro::Task<>&& task)
{
    CorvaneTest::Run(std::move(task));
}

// Thirty characters of the same alphabet as a nonce. WithoutNonce() still leaves it alone, because
// its pattern includes the "nonce" key and not just the value.
const QString Token = QStringLiteral("0123456789abcdefghijklmnopqrst");

// The frame with its nonce replaced by "<nonce>" when the nonce has the expected form (30
// lower-case letters and digits); the nonce is added to `nonces`.
QString WithoutNonce(const QString& frame, QStringList* nonces)
{
    // A nonce of another length or with capitals does not match, so it stays in the frame and the
    // caller's comparison with "<nonce>" fails. That is how the form of the nonce gets checked
    // without a separate assertion.
    static const QRegularExpression nonce(QStringLiteral(R"re("nonce":"([a-z0-9]{30})")re"));
    const auto match = nonce.match(frame);
    if (match.hasMatch())
        nonces->append(match.captured(1));
    QString out = frame;
    out.replace(nonce, QStringLiteral(R"("nonce":"<nonce>")"));
    return out;
}

// Throws on a file that cannot be opened, so a wrong name ends the test with that name in the
// message and not with a JSON parse error on empty text.
Json::Value ReadCase(const QString& area, const QString& name)
{
    QFile file(QDir(CorvaneTest::FixturesDir(QStringLiteral("pubsub/") + area)).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return Json::ParseText(file.readAll().toStdString());
}

std::vector<std::string> CaseNames(const QString& area)
{
    std::vector<std::string> names;
    const QDir dir(CorvaneTest::FixturesDir(QStringLiteral("pubsub/") + area));
    for (const QString& file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(file.toStdString());
    return names;
}

// Test names may hold only letters, digits and underscores, so "listen-two.topics.json" loses its
// last extension and becomes "listen_two_topics". Two files that differ only in punctuation would
// get the same name, which the framework does not accept.
std::string CaseTestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.rfind('.'));
    for (char& ch : name) {
        // The cast matters where char is signed: std::isalnum is undefined for negative values
        // other than EOF, which bytes of a non-ASCII file name would give.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

// Keeps JSON null apart from an empty string: null means no token was passed, while "" would be a
// token that happens to be empty.
std::optional<QString> OptionalText(const Json::Value& j)
{
    return j.is_null() ? std::nullopt : std::optional<QString>(QString::fromStdString(j.get<std::string>()));
}

class PubSubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client already exists at this point, since it is a member built with the fixture.
        // The override still takes effect because the address is looked up when InitConnection()
        // runs.
        AppConfig::Override(service.Config());
        // Connected before a test body runs, so this handler sees the first PONG too and runs
        // ahead of any handler that a test adds later.
        QObject::connect(pubsub.get(), &PubSub::MsgReceived, [this](const Models::PubSubMsg& msg) {
            received.append(msg);
            // The flag is combined with its old value, so a single delivery on another thread
            // keeps it false for the rest of the test.
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }

    // The override is global and would otherwise reach the tests that run after this one in the
    // same process.
    void TearDown() override { AppConfig::ClearOverride(); }

    // Connects and waits for the first PING, then forgets the frames so far.
    void Connect()
    {
        // Only the service's record of frames is cleared at the end. The PONG that answers this
        // PING still lands in `received`, so tests that count messages afterwards must allow for
        // it or wait for it and clear the list.
        Await(pubsub->InitConnection());
        ASSERT_TRUE(service.Socket.WaitForFrames(1));
        service.Socket.ClearFrames();
    }

    // The frames of a connection that a call sent: a frame of a type of its own, sent after the
    // call, marks their end, since the frames of one connection arrive in order.
    QList<QString> FramesSentBy(const std::function<void()>& call, int connection = 0)
    {
        // Counted before the call so that earlier frames are cut off by mid(before). The
        // connection number must be that of the live connection, as the marker frame goes out
        // there.
        const int before = service.Socket.Frames(connection).size();
        call();
        Await(pubsub->SendMsg(nullptr, QStringLiteral("END-OF-TEST-CALL")));
        // The marker has to be the last frame, so this helper suits tests that keep the long
        // default ping interval. With a short one, a timer PING could follow the marker and the
        // condition might not be met.
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto frames = service.Socket.Frames(connection);
                return frames.size() > before && frames.last().contains(QLatin1String("END-OF-TEST-CALL"));
            },
            5000));
        QList<QString> frames = service.Socket.Frames(connection).mid(before);
        // Takes the marker off again; a call that sent nothing therefore gives an empty list.
        if (!frames.isEmpty())
            frames.removeLast();
        return frames;
    }

    // True once at least `count` messages are there, so more may have arrived. A test that needs
    // an exact number must compare the size as well.
    bool WaitReceived(int count)
    {
        return WaitUntil([&] { return received.size() >= count; }, 5000);
    }

    // Declared before the client because members are destroyed in reverse order: the client goes
    // first, while the service it talks to still exists.
    FakePubSubServer service;
    std::unique_ptr<PubSub> pubsub = std::make_unique<PubSub>();
    QList<Models::PubSubMsg> received;
    bool onUiThread = true;
};

} // namespace

// ---- Connecting and the frames sent --------------------------------------------------------

TEST_F(PubSubTest, ConnectsToTheConfiguredAddressWithAPingAndRaisesTheReplies)
{
    EXPECT_EQ(pubsub->PingInterval(), 4min);
    Await(pubsub->InitConnection());
    ASSERT_TRUE(service.Socket.WaitForFrames(1));
    EXPECT_EQ(service.Socket.Connection(0).path, QStringLiteral("/v1"));
    const QString ping = service.Socket.Frames(0).first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"re(^\{"type":"PING","nonce":"[a-z0-9]{30}","data":null\}$)re"))
                    .match(ping)
                    .hasMatch())
        << ping.toStdString();

    // Three messages are expected from one connect and one listen: the PONG for the first PING, a
    // second PONG that comes with the listen, and the RESPONSE to the LISTEN frame itself.
    Await(pubsub->Listen({Topics::VideoPlaybackById}, QStringLiteral("44"), Token));
    ASSERT_TRUE(WaitReceived(3));
    // Every frame is raised, the service's replies too.
    EXPECT_EQ(received[0].type, QStringLiteral("PONG"));
    EXPECT_EQ(received[0].data, nullptr);
    EXPECT_EQ(received[1].type, QStringLiteral("PONG"));
    EXPECT_EQ(received[2].type, QStringLiteral("RESPONSE"));
    EXPECT_EQ(service.Listened(0), (QList<FakePubSubServer::ListenedTopic>{{"video-playback-by-id.44", Token}}));
}

class PubSubFrameCase : public PubSubTest, public testing::WithParamInterface<std::string> {};

TEST_P(PubSubFrameCase, SendsTheTabledFrames)
{
    const Json::Value c = ReadCase(QStringLiteral("frames"), QString::fromStdString(GetParam()));
    Connect();
    const std::string call = c.at("call").get<std::string>();
    const std::optional<QString> token = OptionalText(c.at("token"));
    QList<Topics> topics;
    // The fixtures store topics as the numeric values of the enum. Reordering Topics or inserting
    // a value in the middle would silently make the files mean other topics. A missing "topics"
    // key gives an empty list, which lets a case cover that input.
    for (const auto& topic : c.value("topics", Json::Value::array()))
        topics.append(static_cast<Topics>(topic.get<int>()));
    const QString id = QString::fromStdString(c.value("id", std::string()));

    const QList<QString> frames = FramesSentBy([&] {
        if (call == "Listen") {
            Await(pubsub->Listen(topics, id, token));
        } else if (call == "UnListen") {
            Await(pubsub->UnListen(topics, id, token));
        } else if (call == "UnListenNames") {
            QList<QString> names;
            for (const auto& name : c.at("names"))
                names.append(QString::fromStdString(name.get<std::string>()));
            Await(pubsub->UnListen(names, token));
        } else if (call == "ListenToWhisper") {
            Await(pubsub->ListenToWhisper(c.at("userId").get<qint32>(), token));
        } else if (call == "UnListenToWhisper") {
            Await(pubsub->UnListenToWhisper(c.at("userId").get<qint32>(), token));
        } else {
            // Without this branch a misspelled call would send nothing, and a case that expects no
            // frames would pass for the wrong reason.
            ADD_FAILURE() << "unknown call " << call;
        }
    });

    QStringList nonces;
    QList<QString> got;
    for (const QString& frame : frames)
        got.append(WithoutNonce(frame, &nonces));
    QList<QString> expected;
    for (const auto& frame : c.at("frames"))
        expected.append(QString::fromStdString(frame.get<std::string>()));
    EXPECT_EQ(got, expected);
    // A set drops duplicates, so three frames with two equal nonces give a set of 2 against a list
    // of 3.
    EXPECT_EQ(QSet<QString>(nonces.begin(), nonces.end()).size(), nonces.size()) << "a nonce was used twice";
}

INSTANTIATE_TEST_SUITE_P(PubSub, PubSubFrameCase, testing::ValuesIn(CaseNames(QStringLiteral("frames"))),
                         CaseTestName);

TEST_F(PubSubTest, RefusesATopicIdThatIsNotAPlainNumber)
{
    Connect();
    // Each entry gets past a different careless check: an empty id, a second topic smuggled in
    // after a dot or comma, an inner space, signs that a number parser takes, a trailing newline
    // that a regular expression ending in $ lets through, and Arabic-Indic digits that Unicode
    // digit tests accept.
    const QList<QString> ids = {QString(), QStringLiteral("44.whispers"), QStringLiteral("44,whispers.1"),
                                QStringLiteral("4 4"), QStringLiteral("-1"), QStringLiteral("+1"),
                                QStringLiteral("44\n"), QStringLiteral("\u0664\u0664")};
    const QList<QString> frames = FramesSentBy([&] {
        for (const QString& id : ids) {
            // The exception comes out of Await(), so the call has to be awaited inside the macro.
            // Both directions are checked, since an id ends up in the topic name for UNLISTEN as
            // well.
            EXPECT_THROW(Await(pubsub->Listen({Topics::VideoPlaybackById}, id, Token)), std::invalid_argument)
                << id.toStdString();
            EXPECT_THROW(Await(pubsub->UnListen({Topics::VideoPlaybackById}, id, Token)), std::invalid_argument)
                << id.toStdString();
        }
    });
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(frames.isEmpty()) << frames.first().toStdString();
}

TEST_F(PubSubTest, ListensBeforeTheConnectionAreSentOnceConnected)
{
    // A listen without a connection returns normally and is remembered; it must not open a
    // connection by itself, which the next check confirms.
    Await(pubsub->Listen({Topics::Precense}, QStringLiteral("12826"), Token));
    EXPECT_EQ(service.Socket.ConnectionCount(), 0);

    Await(pubsub->InitConnection());
    ASSERT_TRUE(service.Socket.WaitForFrames(2));
    QStringList nonces;
    EXPECT_EQ(WithoutNonce(service.Socket.Frames(0)[0], &nonces),
              QStringLiteral(R"({"type":"PING","nonce":"<nonce>","data":null})"));
    EXPECT_EQ(WithoutNonce(service.Socket.Frames(0)[1], &nonces),
              QStringLiteral(R"({"type":"LISTEN","nonce":"<nonce>","data":{"topics":["presence.12826"],)"
                             R"("auth_token":"0123456789abcdefghijklmnopqrst"}})"));
}

TEST_F(PubSubTest, ResetUnlistensEveryTopic)
{
    Connect();
    // Used here for its waiting and not for its result: once it returns, the LISTEN frames have
    // arrived and cannot be counted among those of the Reset() below.
    FramesSentBy([&] {
        Await(pubsub->Listen({Topics::VideoPlaybackById, Topics::BroadcastSettingsUpdate}, QStringLiteral("44"),
                             std::nullopt));
        Await(pubsub->Listen({Topics::Whispers}, QStringLiteral("12826"), Token));
    });
    // The topics were listened to with different tokens, one of them absent, yet a single UNLISTEN
    // carries all three in the order they were added, with the token given to Reset(). The second
    // Reset() further down sends nothing, because no topics are left.
    const QList<QString> frames = FramesSentBy([&] { Await(pubsub->Reset(Token)); });
    QStringList nonces;
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(WithoutNonce(frames[0], &nonces),
              QStringLiteral(R"({"type":"UNLISTEN","nonce":"<nonce>","data":{"topics":["video-playback-by-id.44",)"
                             R"("broadcast-settings-update.44","whispers.12826"],)"
                             R"("auth_token":"0123456789abcdefghijklmnopqrst"}})"));
    EXPECT_TRUE(service.Listened(0).isEmpty());
    EXPECT_TRUE(FramesSentBy([&] { Await(pubsub->Reset(Token)); }).isEmpty());
}

TEST_F(PubSubTest, KeepAlivePingsAtItsInterval)
{
    pubsub->SetPingInterval(30ms);
    Connect();
    // Connect() has cleared the PING of the connect, so these three come from the timer. Each must
    // carry a fresh nonce.
    ASSERT_TRUE(service.Socket.WaitForFrames(3, 5000, 0));
    QStringList nonces;
    for (const QString& frame : service.Socket.Frames(0).mid(0, 3))
        EXPECT_EQ(WithoutNonce(frame, &nonces), QStringLiteral(R"({"type":"PING","nonce":"<nonce>","data":null})"));
    EXPECT_EQ(QSet<QString>(nonces.begin(), nonces.end()).size(), 3);
}

// ---- Received frames -------------------------------------------------------------------------

class PubSubMessageCase : public PubSubTest, public testing::WithParamInterface<std::string> {};

TEST_P(PubSubMessageCase, TheMessageTextReadsIntoItsRecord)
{
    // Maps the record name in a fixture to a round trip: text into the record, then the record
    // back to JSON. A field that is misread or lost then shows up as a difference from the
    // expected JSON.
    static const std::map<std::string, std::function<Json::Value(const std::string&)>> records = {
        {"PubSubPlayback", [](const std::string& t) { return Json::ToJson(Json::Parse<Models::PubSubPlayback>(t)); }},
        {"PubSubPrecense", [](const std::string& t) { return Json::ToJson(Json::Parse<Models::PubSubPrecense>(t)); }},
        {"ComunityUserPoint",
         [](const std::string& t) { return Json::ToJson(Json::Parse<Models::ComunityUserPoint>(t)); }},
        {"BroadcastSettings",
         [](const std::string& t) { return Json::ToJson(Json::Parse<Models::BroadcastSettings>(t)); }},
    };
    const Json::Value c = ReadCase(QStringLiteral("messages"), QString::fromStdString(GetParam()));
    const auto record = records.find(c.at("record").get<std::string>());
    // Has to stop the test here, since `record` is dereferenced at the end and an end iterator
    // must not be.
    ASSERT_NE(record, records.end()) << c.at("record");
    Connect();
    ASSERT_TRUE(WaitReceived(1)); // the PONG

    // The payload is JSON inside a JSON string, so it is decoded twice: the client reads the frame
    // and leaves `message` as text, then the record's parser reads that text.
    service.Socket.SendText(QString::fromStdString(c.at("frame").dump()));
    ASSERT_TRUE(WaitReceived(2));
    const Models::PubSubMsg& msg = received[1];
    EXPECT_EQ(msg.type, QStringLiteral("MESSAGE"));
    ASSERT_NE(msg.data, nullptr);
    EXPECT_EQ(msg.data->topic.toStdString(), c.at("frame").at("data").at("topic").get<std::string>());
    ASSERT_TRUE(msg.data->message.is_string());
    EXPECT_EQ(record->second(msg.data->message.get<std::string>()).dump(), c.at("expected").dump());
}

INSTANTIATE_TEST_SUITE_P(PubSub, PubSubMessageCase, testing::ValuesIn(CaseNames(QStringLiteral("messages"))),
                         CaseTestName);

TEST_F(PubSubTest, RaisesFramesInArrivalOrderOnTheUiThreadAndDropsMalformedOnes)
{
    // The PONG is awaited before the list is cleared; if it came in later, it would shift the
    // indexes that are compared with the viewer counts below.
    Connect();
    ASSERT_TRUE(WaitReceived(1));
    received.clear();
    const QList<QString> malformed = {QStringLiteral("not json"), QStringLiteral(R"({"type":)"),
                                      QStringLiteral("[1,2]"), QStringLiteral("null"), QStringLiteral("42"),
                                      QStringLiteral(R"({"data":{"topic":"x"}})"),
                                      QStringLiteral(R"({"type":"MESSAGE","data":5})")};
    // Forty rounds over seven malformed frames use each of them at least five times, always
    // followed by a good message. The loop counter goes in as the viewer count, so a lost or
    // swapped message is visible by its number.
    for (int i = 0; i < 40; ++i) {
        service.Socket.SendText(malformed[i % malformed.size()]);
        service.PushMessage(QStringLiteral("video-playback-by-id.44"),
                            QStringLiteral(R"({"type":"viewcount","server_time":1,"viewers":%1})").arg(i));
    }
    // Frames arrive in order, so once the last message is raised every malformed one was seen.
    ASSERT_TRUE(WaitReceived(40));
    // WaitReceived() accepts more than 40, so the exact size is what shows that none of the
    // malformed frames was raised.
    ASSERT_EQ(received.size(), 40);
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(received[i].data, nullptr);
        EXPECT_EQ(Json::Parse<Models::PubSubPlayback>(received[i].data->message.get<std::string>()).Viewers, i);
    }
    EXPECT_TRUE(onUiThread);
}

TEST_F(PubSubTest, ASubscriberThatThrowsDoesNotStopLaterFrames)
{
    // Slots run in the order they were connected, so the fixture's handler stores each message
    // before this one throws. Reaching three entries, the PONG and two messages, shows that the
    // exception did not end the reading of later frames.
    QObject::connect(pubsub.get(), &PubSub::MsgReceived,
                     [](const Models::PubSubMsg&) { throw std::runtime_error("subscriber failed"); });
    Connect();
    service.PushMessage(QStringLiteral("presence.1"), QStringLiteral("{}"));
    service.PushMessage(QStringLiteral("presence.2"), QStringLiteral("{}"));
    ASSERT_TRUE(WaitReceived(3));
    EXPECT_EQ(received[2].data->topic, QStringLiteral("presence.2"));
}

// ---- Keeping the connection ------------------------------------------------------------------

TEST(PubSubBackoff, WaitsDoubleUpToThirtySecondsAndStartOverAfterAReset)
{
    ReconnectBackoff backoff;
    // The wait doubles until it would pass the limit: after 16 s comes 30 s and not 32 s, and it
    // then stays there.
    const std::vector<std::chrono::milliseconds> expected = {1s, 2s, 4s, 8s, 16s, 30s, 30s};
    for (const auto wait : expected)
        EXPECT_EQ(backoff.Next(), wait);
    backoff.Reset();
    EXPECT_EQ(backoff.Next(), 1s);
    EXPECT_EQ(backoff.Next(), 2s);
}

enum class Loss { ServiceCloses, NetworkDrops, ServiceAsksToReconnect };

class PubSubReconnect : public PubSubTest, public testing::WithParamInterface<Loss> {};

TEST_P(PubSubReconnect, ConnectsAgainAndListensToTheCurrentTopicsAgain)
{
    Connect();
    // Sets up topics under two tokens, one of them absent, and then takes one topic away. The new
    // connection must restore the remaining topics grouped by token, so a client that simply
    // replayed its old frames would fail.
    Await(pubsub->Listen({Topics::VideoPlaybackById, Topics::CommunityPointsChannel, Topics::BroadcastSettingsUpdate},
                       QStringLiteral("44"), std::nullopt));
    Await(pubsub->Listen({Topics::CommunityPointsUser}, QStringLiteral("12826"), Token));
    Await(pubsub->UnListen({Topics::BroadcastSettingsUpdate}, QStringLiteral("44"), std::nullopt));
    ASSERT_TRUE(service.Socket.WaitForFrames(5, 5000, 0));

    // Three ways to lose the connection that must all lead to the same result. In the last one the
    // service's RECONNECT message must also be raised to subscribers like any other frame.
    switch (GetParam()) {
    case Loss::ServiceCloses:
        service.CloseByService(0);
        break;
    case Loss::NetworkDrops:
        service.Drop(0);
        break;
    case Loss::ServiceAsksToReconnect:
        service.SendReconnect(0);
        ASSERT_TRUE(service.Socket.WaitForClosed(0));
        ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty() && received.last().type == "RECONNECT"; }, 5000));
        break;
    }
    // Listened while the connection is down: sent with the others once it is back.
    ASSERT_TRUE(service.Socket.WaitForClosed(0));
    // The wait above keeps this listen off the old connection. It shares its token with
    // community-points-user-v1.12826, so both must come back in a single LISTEN frame.
    Await(pubsub->Listen({Topics::Precense}, QStringLiteral("12826"), Token));

    ASSERT_TRUE(service.Socket.WaitForConnections(2, 10000));
    ASSERT_TRUE(service.Socket.WaitForFrames(3, 5000, 1));
    QStringList nonces;
    QList<QString> frames;
    for (const QString& frame : service.Socket.Frames(1))
        frames.append(WithoutNonce(frame, &nonces));
    // Compares everything sent on the new connection, so an extra PING, a repeated LISTEN or an
    // UNLISTEN for the removed topic would fail the test.
    EXPECT_EQ(frames, (QList<QString>{
                          R"({"type":"PING","nonce":"<nonce>","data":null})",
                          R"({"type":"LISTEN","nonce":"<nonce>","data":{"topics":["video-playback-by-id.44",)"
                          R"("community-points-channel-v1.44"],"auth_token":null}})",
                          R"({"type":"LISTEN","nonce":"<nonce>","data":{"topics":["community-points-user-v1.12826",)"
                          R"("presence.12826"],"auth_token":"0123456789abcdefghijklmnopqrst"}})",
                      }));
    EXPECT_EQ(service.Socket.Connection(1).path, QStringLiteral("/v1"));

    // The new connection carries events as before.
    const int before = received.size();
    // Replies to the restored LISTEN frames may still be arriving, so a larger count alone proves
    // nothing; the wait also looks for MESSAGE as the latest type.
    service.PushMessage(QStringLiteral("presence.12826"), QStringLiteral("{}"), 1);
    ASSERT_TRUE(WaitUntil([&] { return received.size() > before && received.last().type == "MESSAGE"; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(PubSub, PubSubReconnect,
                         testing::Values(Loss::ServiceCloses, Loss::NetworkDrops, Loss::ServiceAsksToReconnect),
                         [](const testing::TestParamInfo<Loss>& info) {
                             // Gives the cases readable names in place of index numbers. The empty
                             // string after the switch is reached only for a value outside the
                             // enum.
                             switch (info.param) {
                             case Loss::ServiceCloses:
                                 return "ServiceCloses";
                             case Loss::NetworkDrops:
                                 return "NetworkDrops";
                             case Loss::ServiceAsksToReconnect:
                                 return "ServiceAsksToReconnect";
                             }
                             return "";
                         });

TEST_F(PubSubTest, KeepAliveRunsAgainOnTheRestoredConnection)
{
    Connect();
    // Set on a connection that is already open and about to be dropped. No topics are listened to,
    // so the new connection should carry PINGs and nothing else.
    pubsub->SetPingInterval(30ms);
    service.Drop(0);
    ASSERT_TRUE(service.Socket.WaitForConnections(2, 10000));
    // The PING of the connect, then those of the timer.
    ASSERT_TRUE(service.Socket.WaitForFrames(3, 5000, 1));
    for (const QString& frame : service.Socket.Frames(1))
        EXPECT_TRUE(frame.contains(QLatin1String(R"("type":"PING")"))) << frame.toStdString();
}

TEST_F(PubSubTest, CloseEndsTheConnectionForGood)
{
    Connect();
    pubsub->Close();
    ASSERT_TRUE(service.Socket.WaitForClosed(0));
    // A negative check needs its full 1.5 s to pass. That is longer than the first backoff step of
    // 1 s, so a reconnect on that schedule would have been seen.
    EXPECT_FALSE(service.Socket.WaitForConnections(2, 1500));
    EXPECT_EQ(service.Socket.Frames(0).size(), 0);
}

// The listens of a caller that did not wait for the connection, as the service got them.
bool ListenedOnSomeConnection(const FakePubSubServer& service, const QString& topic)
{
    // Goes through the connections because the caller cannot know which attempt carried the
    // listen. The token has to match too, so a topic sent with the wrong one does not count.
    for (int connection = 0; connection < service.Socket.ConnectionCount(); ++connection)
        for (const auto& listened : service.Listened(connection))
            if (listened.topic == topic && listened.token == Token)
                return true;
    return false;
}

TEST_F(PubSubTest, AFirstConnectionThatFailsIsTriedAgainUntilTheServiceIsBack)
{
    service.Socket.Refuse();
    // A refused connection is not reported to the caller: this returns normally and the client
    // keeps trying in the background. The listen that follows is held until an attempt succeeds.
    Await(pubsub->InitConnection());
    Await(pubsub->Listen({Topics::Precense}, QStringLiteral("12826"), Token));
    EXPECT_FALSE(service.Socket.WaitForConnections(1, 1500)) << "the service is down";
    service.Socket.Restore();
    ASSERT_TRUE(service.Socket.WaitForConnections(1, 10000)) << "tried again by itself";
    EXPECT_TRUE(WaitUntil([&] { return ListenedOnSomeConnection(service, QStringLiteral("presence.12826")); }, 5000));
    ASSERT_TRUE(service.Socket.WaitForFrames(2, 5000, 0));
    EXPECT_TRUE(service.Socket.Frames(0).first().contains(QLatin1String(R"("type":"PING")")));
}

TEST_F(PubSubTest, AHandshakeThatHangsHoldsUpNoCallerAndIsTriedAgain)
{
    // Bounds a handshake that gets no answer. The 700 ms wait further down spans several such
    // limits, so the first attempt has run out before the service recovers.
    pubsub->SetConnectTimeout(200ms);
    service.Socket.Hang();
    QElapsedTimer clock;
    clock.start();
    Await(pubsub->InitConnection());
    Await(pubsub->Listen({Topics::Precense}, QStringLiteral("12826"), Token));
    // A generous limit for slow machines; what matters is that both calls returned although the
    // handshake was still unanswered.
    EXPECT_LT(clock.elapsed(), 1000) << "nobody waits for the handshake";
    EXPECT_FALSE(WaitUntil([&] { return service.Socket.ConnectionCount() > 0; }, 700));
    service.Socket.Restore();
    EXPECT_TRUE(WaitUntil([&] { return ListenedOnSomeConnection(service, QStringLiteral("presence.12826")); }, 10000))
        << "the listen goes out once the service takes the connection";
}

TEST_F(PubSubTest, TheTokenNeverTravelsOverPlainWsToAnotherMachine)
{
    // Plain ws is refused for numeric addresses and for a host name alike, and http and https are
    // refused as schemes, even where http points at the local machine.
    for (const char* root : {"ws://192.0.2.7:8080", "ws://pubsub.example.com", "ws://10.0.0.1", "http://127.0.0.1:1",
                             "https://pubsub-edge.twitch.tv"}) {
        // Replaces the fixture's configuration on every round while the same client is reused, so
        // each InitConnection() must check the address anew. Unlike a service that is down, a bad
        // address is thrown to the caller.
        AppConfig::Override({{"pubsub", {{"root", root}}}});
        try {
            Await(pubsub->InitConnection());
            // Reached only when nothing was thrown. The try block is written out because the
            // message text is checked as well; an exception of another type escapes it and fails
            // the test.
            ADD_FAILURE() << root << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "The publish-subscribe service must be reached over wss") << root;
        }
    }
}
