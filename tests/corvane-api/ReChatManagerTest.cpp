/*
 * Tests the replay of a video's stored chat by driving a ReChatManager with reported playback
 * positions, while a fake comments service answers its page requests. ReplayBench ties the parts
 * together: test steps move the session, the manager asks for pages and raises events, and the
 * bench collects both sides as short texts for exact comparison. Two parameterised suites take
 * their steps and expected results from JSON fixtures, and the tests after them pin request
 * formats, refusals, sending, player replacement and threading. Progress depends on the event
 * loop, so positions are reported or waited on in loops with a time limit. The last test reads a
 * page of comment records without the bench.
 */
#include "FakeCommentsService.h"
#include "JsonCases.h"
#include "LiveChat/ReChatManager.h"
#include "QtPrinters.h"
#include "SignInBench.h"
#include "TestEnvironment.h"
#include "TestPlaybackSession.h"
#include "WaitUntil.h"
#include "napis/Comments.h"
#include "napis/Exceptions/TwitchException.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using CorvaneApi::LiveChat::ChatEvent;
using CorvaneApi::LiveChat::ReChatManager;
using CorvaneFakes::FakeCommentsService;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;
namespace Comments = CorvaneApi::napis::Comments;
namespace Data = CorvaneApi::Data;
namespace Json = CorvaneApi::Json;
namespace Models = CorvaneApi::napis::Models;
using Badges = CorvaneApi::Badges::v1::BadgesResponse;

// Expected in the Authorization headers and searched for in captured log lines, so both checks
// depend on this one value being what the bench stored.
const QString kToken = QStringLiteral("replay-token-7f3a");
const QString kVideo = QStringLiteral("v123");

// A file that cannot be opened records a test failure and gives an empty object, so the caller
// carries on. ADD_FAILURE is used because the fatal ASSERT macros work only in functions returning
// void.
Json::Value ReadFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return Json::Value::object();
    }
    return Json::ParseText(file.readAll().toStdString());
}

std::vector<std::string> Strings(const Json::Value& list)
{
    // Gives the JSON list the same type as the recorded texts, so a mismatch compares plain
    // vectors. An item that is not a string throws.
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(item.get<std::string>());
    return out;
}

// Lets the event loop run for a while.
void Pause(int ms)
{
    // The condition never holds, so the wait lasts the full time.
    WaitUntil([] { return false; }, ms);
}

// A replay of video kVideo against the stand-in comments service, following a test session,
// with what it raised and what the service was asked written as short texts: a message by its
// text, "Welcome!", "<seek>"; a page request as "offset <text as sent>" or "cursor <index>".
class ReplayBench {
public:
    // Relies on the declaration order of the members: bench comes before comments, which needs its
    // server, and session comes before manager, so the manager is destroyed while the session it
    // follows still exists.
    ReplayBench() : comments(bench.server), manager(SignInBench::ClientId)
    {
        SignInBench::StoreToken(kToken);
        video.Id = kVideo;
        manager.MediaPlayer(&session);
        manager.IsActive = true;
        // Connected without a context object, so the lambda runs directly in whichever thread
        // emits the signal. That is what makes the thread check below meaningful.
        QObject::connect(&manager, &ReChatManager::MsgReceived, [this](const ChatEvent& event) {
            // Once false this stays false, so a single event from a wrong thread is still visible
            // at the end of the test.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            if (const auto* message = std::get_if<Data::ChatMessage>(&event)) {
                // Chat messages are kept whole as well as by text, for tests that look at time,
                // colour or badges.
                messages.append(*message);
                events.append(message->Content.toStdString());
            } else if (const auto* text = std::get_if<QString>(&event)) {
                events.append(text->toStdString());
            } else {
                events.append("<other>");
            }
        });
        QObject::connect(&manager, &ReChatManager::SeekRequested, [this] { events.append("<seek>"); });
    }

    // Hands over video and the badge sets as they are now, so a test has to set them before
    // calling this.
    void Load() { CorvaneTest::Run(manager.LoadData(video, globalBadges, channelBadges)); }

    QList<std::string> Requests(qsizetype from = 0) const
    {
        // Passing the request count noted before a step as `from` leaves just the requests that
        // step caused.
        QList<std::string> described;
        const QList<RecordedRequest> all = bench.server.Requests();
        for (qsizetype i = from; i < all.size(); ++i)
            described.append(Describe(all[i]));
        return described;
    }

    static std::string Describe(const RecordedRequest& request)
    {
        // The method is checked first because a post carries its position in the body and has no
        // query to describe.
        if (request.method == "POST")
            return "post";
        if (request.query.hasQueryItem(QStringLiteral("cursor"))) {
            // The cursor travels percent-encoded, so it is fully decoded before the service reads
            // it back. The second part of the result is the comment index, and a cursor the
            // service cannot read shows as "cursor ?" and fails the comparison.
            const auto place = FakeCommentsService::ReadCursor(
                request.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded));
            return place ? "cursor " + std::to_string(place->second) : "cursor ?";
        }
        return "offset " + request.query.queryItemValue(QStringLiteral("content_offset_seconds")).toStdString();
    }

    // Reports `at` again and again, as a playing player does, until `done`, then a little
    // longer so that anything more it brings shows too.
    void ReportUntil(std::optional<double> at, const std::function<bool()>& done)
    {
        // Without a position nothing is reported, and the loops below merely let pending work
        // finish.
        const auto report = [&] {
            if (at)
                session.Play(*at);
        };
        QElapsedTimer timer;
        timer.start();
        // Gives up after 5 seconds without failing by itself; the caller's comparison then shows
        // what did not arrive.
        while (!done() && timer.elapsed() < 5000) {
            report();
            Pause(10);
        }
        // Ten rounds of 15 ms add about 150 ms. Without them a test would stop at the expected
        // count and miss a duplicate message or an extra request.
        for (int i = 0; i < 10; ++i) {
            report();
            Pause(15);
        }
    }

    SignInBench bench;
    FakeCommentsService comments;
    TestPlaybackSession session;
    ReChatManager manager;
    CorvaneApi::GplData::Models::VideoNode video;
    std::shared_ptr<Badges> globalBadges;
    std::shared_ptr<Badges> channelBadges;
    QList<std::string> events;
    QList<Data::ChatMessage> messages;
    bool onMainThread = true;
};

// ---- The replay window and the look-ahead, as tables -----------------------------------------

Json::Value WindowComments(const Json::Value& listed)
{
    // Expands the short fixture form into full comment records. The first item {"at":1,"text":"a"}
    // becomes id "c1" with offset 1 and body "a"; ids count up from there, and all other values
    // are the same for each comment.
    Json::Value out = Json::Value::array();
    int n = 0;
    for (const auto& item : listed) {
        out.push_back({{"_id", "c" + std::to_string(++n)},
                       {"created_at", "2024-02-10T20:15:03Z"},
                       {"content_type", "video"},
                       {"content_id", "123"},
                       {"content_offset_seconds", item["at"]},
                       {"commenter", {{"display_name", "Someone"}}},
                       {"message", {{"body", item["text"]}}}});
    }
    return out;
}

class ReplayWindowFixture : public testing::TestWithParam<std::string> {};

// Runs the steps of one fixture against a single bench, so state such as loaded pages, the
// position and pending failures carries over from step to step.
TEST_P(ReplayWindowFixture, RaisesAndFetchesAsListed)
{
    const Json::Value fixture =
        ReadFixture(CorvaneTest::FixturesDir(QStringLiteral("replay/window")) + QLatin1Char('/')
                    + QString::fromStdString(GetParam()) + QStringLiteral(".json"));
    ReplayBench replay;
    // A fixture that says nothing gets pages of three comments and no cursor after the last one.
    replay.comments.PageSize = fixture.value("pageSize", 3);
    replay.comments.CursorAfterLast = fixture.value("cursorAfterLast", false);
    replay.comments.SetComments(kVideo, WindowComments(fixture["comments"]));

    int number = 0;
    for (const auto& step : fixture["steps"]) {
        SCOPED_TRACE("step " + std::to_string(++number) + ": " + step.dump());
        // Both counts are taken before the step acts, because loading or seeking can raise events
        // and send requests straight away.
        const qsizetype eventsBefore = replay.events.size();
        const qsizetype requestsBefore = replay.bench.server.Requests().size();
        if (step.contains("active"))
            replay.manager.IsActive = step["active"].get<bool>();
        // Failures and holds are armed before the load, seek or play further down, since those
        // cause the requests they are meant to catch.
        if (step.contains("failNext"))
            replay.comments.FailNext(step["failNext"].get<int>());
        if (step.value("holdNext", false))
            replay.comments.HoldNext();
        // Runs before this step's own load or seek, so it lets go what an earlier step held back.
        if (step.value("release", false))
            replay.bench.server.ReleaseHeld();
        if (step.value("load", false))
            replay.Load();
        if (step.value("reset", false))
            replay.manager.Reset();
        // A seek alone keeps reporting its target. With both keys the seek happens once and the
        // play position is then reported, and with neither nothing is reported.
        std::optional<double> at;
        if (step.contains("seek")) {
            at = step["seek"].get<double>();
            replay.session.SeekTo(*at);
        }
        if (step.contains("play"))
            at = step["play"].get<double>();

        // Every step has to list both "events" and "requests", even if empty, because a const JSON
        // object cannot be indexed by a key it does not have.
        const std::vector<std::string> expectedEvents = Strings(step["events"]);
        const std::vector<std::string> expectedRequests = Strings(step["requests"]);
        // Waits for at least the expected counts, so surplus results end the wait too and are left
        // to the exact comparisons below. When both lists are empty the condition holds at once,
        // and only the extra reporting time shows that nothing happens.
        replay.ReportUntil(at, [&] {
            return replay.events.size() - eventsBefore >= qsizetype(expectedEvents.size())
                   && replay.bench.server.Requests().size() - requestsBefore >= qsizetype(expectedRequests.size());
        });
        const QList<std::string> events = replay.events.mid(eventsBefore);
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.end()), expectedEvents);
        const QList<std::string> requests = replay.Requests(requestsBefore);
        EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.end()), expectedRequests);
    }
    EXPECT_TRUE(replay.onMainThread);
}

// Each case name becomes its own test, and the test body adds ".json" to it to find the file.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReplayWindowFixture, testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("replay/window"))),
                         CorvaneTest::CaseTestName);

// ---- Replayed messages: badges, the service's emotes and the emote scan ----------------------

class ReplayMessageFixture : public testing::TestWithParam<std::string> {};

// An absent key gives a null pointer rather than an empty record, so a fixture can leave out a
// badge or emote source altogether.
template <class T>
std::shared_ptr<T> Optional(const Json::Value& fixture, const char* key)
{
    return fixture.contains(key) ? std::make_shared<T>(Json::FromJson<T>(fixture[key])) : nullptr;
}

// Replays a single raw comment and compares the whole converted message with the fixture's
// "expected" value.
TEST_P(ReplayMessageFixture, ConvertsAsExpected)
{
    using namespace CorvaneApi::Emotes;
    const QString path = CorvaneTest::FixturesDir(QStringLiteral("replay/messages")) + QLatin1Char('/')
                         + QString::fromStdString(GetParam()) + QStringLiteral(".json");
    Json::Value fixture = ReadFixture(path);
    ReplayBench replay;
    replay.comments.SetComments(kVideo, Json::Value::array({fixture["comment"]}));
    // Badges and emotes are put in place before Load, so they are there when the comment is
    // converted.
    replay.channelBadges = Optional<Badges>(fixture, "channel badges");
    replay.globalBadges = Optional<Badges>(fixture, "global badges");
    replay.manager.LoadEmotes(Optional<BttvEmotesRes>(fixture, "bttv channel"),
                              Optional<BttvEmotesRes>(fixture, "bttv global"),
                              Optional<FfzChanelEmoteRes>(fixture, "ffz channel"),
                              Optional<FfzEmoteRes>(fixture, "ffz global"));
    replay.Load();
    // Reports half a second past the comment's own offset, so a comment at 12 s is played at 12.5
    // s and is already due.
    replay.ReportUntil(fixture["comment"]["content_offset_seconds"].get<double>() + 0.5,
                       [&] { return !replay.messages.isEmpty(); });
    // Has to be fatal, as the code below takes the first message.
    ASSERT_EQ(replay.messages.size(), 1);

    const Json::Value actual = Json::ToJson(replay.messages.first());
    // In rewriting mode the current result becomes the expected one and nothing is compared, so
    // the changed fixtures need reading before they are kept.
    if (JsonCases::Rewriting("CORVANE_REWRITE_FIXTURES")) {
        fixture["expected"] = actual;
        // QSaveFile replaces the fixture only on commit, so a failed write leaves the old file
        // whole.
        QSaveFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(fixture.dump(2) + "\n"));
        ASSERT_TRUE(out.commit());
        return;
    }
    // Both sides are turned into plain nlohmann::json, which sorts object keys, so key order
    // cannot cause a difference.
    EXPECT_EQ(nlohmann::json(fixture["expected"]), nlohmann::json(actual)) << fixture.value("case", "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReplayMessageFixture,
                         testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("replay/messages"))),
                         CorvaneTest::CaseTestName);

// ---- Requests ---------------------------------------------------------------------------------

class ReChatManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five comments in pages of three: the first page holds a, b and c at 1 to 3 s, and the
        // second holds d and e.
        replay.comments.PageSize = 3;
        replay.comments.SetComments(kVideo, WindowComments(Json::Value::parse(
                                                R"([{"at":1,"text":"a"},{"at":2,"text":"b"},{"at":3,"text":"c"},
                                                    {"at":4,"text":"d"},{"at":5,"text":"e"}])")));
    }

    // The default locale belongs to the whole process, so a German one set by a test would
    // otherwise reach the tests after it.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    ReplayBench replay;
};

TEST_F(ReChatManagerTest, PagesAreAskedForByOffsetInTheCLocaleAndByEncodedCursorWithTheAccountsHeaders)
{
    // German writes a decimal comma, so an offset formatted with the default locale would go out
    // as "754,25".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    replay.Load();
    ASSERT_EQ(replay.bench.server.Requests().size(), 1);
    const RecordedRequest first = replay.bench.server.LastRequest();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/v5/videos/v123/comments?content_offset_seconds=0");
    EXPECT_EQ(first.Header("Authorization"), "OAuth " + kToken.toUtf8());
    EXPECT_EQ(first.Header("Client-ID"), SignInBench::ClientId.toUtf8());
    EXPECT_FALSE(first.Header("X-Device-Id").isEmpty());
    EXPECT_FALSE(first.Header("user-agent").isEmpty());

    // The last pending comment (3 s) is less than 5 s ahead: the next page, by its cursor.
    replay.ReportUntil(1.0, [&] { return replay.bench.server.Requests().size() >= 2; });
    ASSERT_EQ(replay.bench.server.Requests().size(), 2);
    // The characters +, / and = of the cursor have to arrive as %2B, %2F and %3D; a bare + in a
    // query may be read as a space.
    EXPECT_EQ(replay.bench.server.Requests()[1].target, "/v5/videos/v123/comments?cursor=%2B%2F92MTIzOjM%3D");
    EXPECT_EQ(replay.bench.server.Requests()[1].Header("Authorization"), "OAuth " + kToken.toUtf8());

    // A seek drops the cursor chain and asks by offset again.
    replay.session.SeekTo(754.25);
    ASSERT_TRUE(replay.bench.server.WaitForRequests(3));
    EXPECT_EQ(replay.bench.server.LastRequest().target, "/v5/videos/v123/comments?content_offset_seconds=754.25");
    EXPECT_EQ(Comments::OffsetText(12.5), "12.5");
    // Small values must stay in plain decimal notation and not turn into 1e-05.
    EXPECT_EQ(Comments::OffsetText(0.00001), "0.00001");
}

TEST_F(ReChatManagerTest, VideoIdsOtherThanTheServicesAreRefusedBeforeAnyRequest)
{
    // Covers path and query characters, a "v" without digits, and digits followed by a letter. The
    // last id consists of Arabic-Indic digits, which Unicode counts as digits, so a check by
    // QChar::isDigit alone would let it through.
    for (const QString id : {"12/../34", "abc", "", "v", "1 2", "v12a", "12?x=1", "\u0663\u0664"}) {
        SCOPED_TRACE(id.toStdString());
        replay.video.Id = id;
        replay.Load();
        replay.session.SeekTo(2.0);
        CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral("hi")));
        // The free functions report a bad id by throwing, whereas the manager's load and send
        // above return quietly.
        EXPECT_THROW(CorvaneTest::Run(Comments::GetCommentsFromVideo(id, SignInBench::ClientId, 0, std::nullopt)),
                     std::invalid_argument);
        EXPECT_THROW(CorvaneTest::Run(Comments::CommentToVideo(QStringLiteral("hi"), id, SignInBench::ClientId, 0)),
                     std::invalid_argument);
    }
    // Gives a request sent late the time to show up before the list is checked.
    Pause(50);
    EXPECT_TRUE(replay.bench.server.Requests().isEmpty());
    // Each seek is announced, but no load raised a welcome.
    EXPECT_EQ(replay.events, QList<std::string>(8, "<seek>"));
    // A position that is not a number is refused in the same way, even with a valid id.
    EXPECT_THROW(CorvaneTest::Run(Comments::GetCommentsFromVideo(kVideo, SignInBench::ClientId, std::nan(""),
                                                                 std::nullopt)),
                 std::invalid_argument);

    // Digits without the leading "v" are accepted and go into the path unchanged.
    replay.video.Id = QStringLiteral("123");
    replay.Load();
    EXPECT_EQ(replay.bench.server.LastRequest().target, "/v5/videos/123/comments?content_offset_seconds=0");
}

TEST_F(ReChatManagerTest, AFailingPageRaisesNothingAndTheTokenIsNeverLogged)
{
    // A message handler is a plain function pointer, so the lambda cannot capture anything and the
    // list has to be static. Being static it outlives the test, hence the clear.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });

    // Each armed failure meets one call: the load and the send swallow theirs, while the direct
    // call throws.
    replay.comments.FailNext(401);
    replay.Load();
    replay.comments.FailNext(500);
    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral("lost")));
    replay.comments.FailNext(403);
    EXPECT_THROW(CorvaneTest::Run(Comments::GetCommentsFromVideo(kVideo, SignInBench::ClientId, 0, std::nullopt)),
                 CorvaneApi::napis::Exceptions::TwitchException);

    // The earlier handler returns before the checks, so their own output is not collected.
    qInstallMessageHandler(previous);
    // One request per call, so a failed request is not tried again.
    EXPECT_EQ(replay.bench.server.Requests().size(), 3);
    EXPECT_TRUE(replay.events.isEmpty());
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

// ---- Sending ----------------------------------------------------------------------------------

TEST_F(ReChatManagerTest, SendMsgPostsTheTrimmedTextAtThePositionAndRaisesItAtOnce)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With no stored comments, the sent message is the only one that can be raised.
    replay.comments.SetComments(kVideo, Json::Value::array());
    replay.Load();
    // Sets the position the message is sent at, both in the posted body and in the raised
    // message's time.
    replay.session.Play(754.25);
    // Drops the welcome raised by the load, so the final comparison sees only what sending brings.
    replay.events.clear();

    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral(" \t word  \n")));
    ASSERT_EQ(replay.comments.Posted().size(), 1);
    const RecordedRequest post = replay.comments.Posted().first();
    EXPECT_EQ(post.target, "/v5/videos/v123/comments");
    // Compared as exact text, which fixes the decimal point under the German locale, the trimmed
    // message and the id with its "v".
    EXPECT_EQ(post.body,
              R"({"content_id":"v123","content_offset_seconds":754.25,"content_type":"video","message":"word"})");
    EXPECT_TRUE(post.Header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(post.Header("Authorization"), "OAuth " + kToken.toUtf8());
    EXPECT_EQ(post.Header("Client-ID"), SignInBench::ClientId.toUtf8());

    // Raised before playback reaches it, and only once.
    ASSERT_EQ(replay.messages.size(), 1);
    const Data::ChatMessage& sent = replay.messages.first();
    EXPECT_EQ(sent.Content, "word");
    EXPECT_EQ(sent.DisplayName, "Viewer");
    EXPECT_EQ(sent.Color, "#1E90FF");
    // 754.25 s is 754250 ms, so the fraction of a second is kept.
    EXPECT_EQ(sent.Time, std::chrono::milliseconds(754250));
    EXPECT_FALSE(sent.Badges.has_value());

    // Blank and null texts send no request, which is why the total below stays at three.
    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral(" \t\n ")));
    CorvaneTest::Run(replay.manager.SendMsg(QString()));
    // A refused post is not raised as a message, and Posted() does not count it although the
    // server received it.
    replay.comments.FailNext(503);
    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral("refused")));
    EXPECT_EQ(replay.comments.Posted().size(), 1);
    EXPECT_EQ(replay.bench.server.Requests().size(), 3); // the first page, the post, the refused post
    EXPECT_EQ(replay.events, QList<std::string>({"word"}));
}

TEST_F(ReChatManagerTest, SendMsgWithoutVideoOrPlayerPostsNothing)
{
    // The player is already attached here, so the lack of a loaded video is the only reason to
    // refuse; after the load it is the other way round.
    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral("no video yet")));
    replay.Load();
    replay.manager.MediaPlayer(nullptr);
    CorvaneTest::Run(replay.manager.SendMsg(QStringLiteral("no player")));
    EXPECT_TRUE(replay.comments.Posted().isEmpty());
}

// ---- The followed player ----------------------------------------------------------------------

TEST_F(ReChatManagerTest, AnotherPlayerReplacesAndClosesTheOneFollowed)
{
    replay.Load();
    // Setting the player already followed must not close it.
    replay.manager.MediaPlayer(&replay.session);
    EXPECT_EQ(replay.session.closed, 0);

    TestPlaybackSession other;
    replay.manager.MediaPlayer(&other);
    EXPECT_EQ(replay.session.closed, 1);
    // Followed, this report would raise comments and the seek would add "<seek>"; the unchanged
    // event list shows that the old player is no longer heard.
    replay.session.Play(10.0);
    replay.session.SeekTo(1.0);
    Pause(50);
    EXPECT_EQ(replay.events, QList<std::string>({"Welcome!"}));

    // At 2 s the comments at 1 and 2 s are due and the one at 3 s is not, which makes three events
    // with the welcome.
    other.Play(2.0);
    ASSERT_TRUE(WaitUntil([&] { return replay.events.size() == 3; }, 5000));
    EXPECT_EQ(replay.events, QList<std::string>({"Welcome!", "a", "b"}));
}

TEST_F(ReChatManagerTest, PositionsReportedFromAnotherThreadAreHandledOnTheManagersThreadInOrder)
{
    replay.Load();
    std::thread player([&] {
        replay.session.Play(1.0);
        replay.session.Play(3.0);
    });
    // The main thread blocks here without running its event loop, so both positions are reported
    // before either is handled. Position 1 then brings a, and position 3 brings b and c.
    player.join();
    ASSERT_TRUE(WaitUntil([&] { return replay.events.size() == 4; }, 5000));
    EXPECT_EQ(replay.events, QList<std::string>({"Welcome!", "a", "b", "c"}));
    EXPECT_TRUE(replay.onMainThread);
}

// ---- Reply records ----------------------------------------------------------------------------

TEST(CommentRecordsTest, APageReadsWithOffsetsDatesAndTheKindsAsText)
{
    const Json::Value page = ReadFixture(CorvaneTest::FixturesDir(QStringLiteral("replay")) + "/page.json");
    const auto read = Json::FromJson<Models::VideoReCommentsResponses>(page);
    ASSERT_EQ(read.Comments.size(), 2);
    EXPECT_EQ(read.Next, "eyJpZCI6IjEyMyIsImhhc2giOiJhYmMifQ==");
    EXPECT_TRUE(read.Prev.isNull());

    const Models::Comment& first = read.Comments[0];
    EXPECT_EQ(first.Id, "5c1f4d3a-9d0e-4b7a-8d0a-1f2e3d4c5b6a");
    EXPECT_EQ(first.CreatedAt, QDateTime::fromString("2019-05-01T16:01:02.345Z", Qt::ISODateWithMs));
    // Equal QDateTime values mean the same instant, so the offset is checked separately: 7200 s is
    // two hours, making the local time 18:01:02.345.
    EXPECT_EQ(first.CreatedAt.offsetFromUtc(), 7200);
    EXPECT_DOUBLE_EQ(first.ContentOffsetSeconds, 12.5);
    EXPECT_EQ(first.ContentType, "video");
    EXPECT_EQ(first.Source, "chat");
    EXPECT_EQ(first.State, "published");
    EXPECT_TRUE(first.MoreReplies);
    ASSERT_TRUE(first.Commenter);
    EXPECT_EQ(first.Commenter->Logo, "https://static-cdn.example.test/jtv_user_pictures/{id}-profile_image-300x300.png");
    EXPECT_EQ(first.Commenter->Type, "user");
    ASSERT_TRUE(first.Message);
    EXPECT_EQ(first.Message->IsAction, std::optional<bool>(true));
    ASSERT_EQ(first.Message->Fragments.size(), 2);
    ASSERT_TRUE(first.Message->Fragments[1].Emoticon);
    EXPECT_EQ(first.Message->Fragments[1].Emoticon->EmoticonId, "25");
    EXPECT_EQ(first.Message->Fragments[1].Emoticon->EmoticonSetId, "0");
    ASSERT_EQ(first.Message->Emoticons.size(), 1);
    EXPECT_EQ(first.Message->Emoticons[0].Begin, 6);
    EXPECT_EQ(first.Message->Emoticons[0].End, 10);
    ASSERT_EQ(first.Message->UserBadges.size(), 1);
    EXPECT_EQ(first.Message->UserBadges[0].Id, "subscriber");
    EXPECT_EQ(first.Message->UserBadges[0].Version, "12");
    // The message's UserBadges and Badges are separate fields, and filling the first leaves the
    // second unset.
    EXPECT_FALSE(first.Message->Badges.has_value());

    const Models::Comment& second = read.Comments[1];
    // An absent action flag stays unset instead of reading as false, and an absent commenter is
    // null.
    EXPECT_FALSE(second.Message->IsAction.has_value());
    EXPECT_FALSE(second.Commenter);

    // One unreadable date makes the whole page fail instead of dropping just that comment.
    Json::Value broken = page;
    broken["comments"][0]["created_at"] = "yesterday";
    EXPECT_THROW(Json::FromJson<Models::VideoReCommentsResponses>(broken), Json::JsonError);
}

} // namespace
