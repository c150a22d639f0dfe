/*
 * Feeds a media buffer from a live HLS playlist on a local HTTP server and checks what is written,
 * how often the playlist is read and when the stream ends. A test calls Show to set the playlist's
 * window and Start to parse it and create the feeder, then Step to run one AddSegment at a given
 * playhead. Time is simulated: the feeder's clock moves only through Pass, independently of the
 * playhead. Because each segment's body is its own name, the sink's list of writes shows order,
 * repeats and gaps directly.
 */
#include "UserControls/Players/Mse/HlsParser.h"
#include "UserControls/Players/Mse/MseSrcBufferManager.h"

#include "MseStreamSource.h"

#include "FakeHttpServer.h"
#include "TestEnvironment.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using Corvane::MseSrcBufferManager;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using namespace std::chrono_literals;
using Seconds = MseSrcBufferManager::Seconds;

namespace {

// Keeps what a stream source wrote, in order.
struct RecordingSink final : Platform::SegmentSink {
    void Write(QByteArray bytes) override { written << QString::fromLatin1(bytes); }
    void End() override { ended = true; }
    QStringList written;
    bool ended = false;
};

// A live playlist of one-second segments on the stand-in server; each segment's body is its
// name. The test says which segments the playlist shows, and how often a segment fails first.
class SegmentFeeding : public testing::Test {
protected:
    SegmentFeeding()
    {
        server_.Route("GET", QStringLiteral("/live.m3u8"), [this](const RecordedRequest&) {
            return FakeResponse::Text(Playlist().toUtf8(), 200, "application/vnd.apple.mpegurl");
        });
        server_.RoutePrefix("GET", QStringLiteral("/seg/"), [this](const RecordedRequest& request) {
            // Dropping the five characters of "/seg/" leaves the name: "/seg/s10.ts" becomes
            // "s10.ts".
            const QString name = request.path.mid(5);
            // Each failed request uses up one planned failure, so an entry of 1 answers 503 once
            // and then serves the segment. Names without an entry read as 0 and succeed at once.
            if (failuresLeft_.value(name) > 0) {
                --failuresLeft_[name];
                return FakeResponse::Text("busy", 503);
            }
            return FakeResponse::Text(name.toLatin1(), 200, "video/mp2t");
        });
    }

    QString Playlist() const
    {
        QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-TARGETDURATION:1"),
                          QStringLiteral("#EXT-X-MEDIA-SEQUENCE:%1").arg(first_)};
        for (int n = first_; n < first_ + count_; ++n) {
            // The map line is repeated before each segment from initFrom_ on, so the feeder has to
            // notice for itself that a section is unchanged and need not be written again.
            if (!init_.isEmpty() && n >= initFrom_)
                lines << QStringLiteral("#EXT-X-MAP:URI=\"/seg/%1\"").arg(init_);
            // The segment number doubles as the seconds of the timestamp, padded to two digits, so
            // numbers must stay below 60. Segment 7 starts at 10:00:07, one second after segment
            // 6, which agrees with its one-second duration.
            lines << QStringLiteral("#EXT-X-PROGRAM-DATE-TIME:2026-12-27T10:00:%1.000Z").arg(n, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("#EXTINF:1.000,") << QStringLiteral("/seg/s%1.ts").arg(n);
        }
        if (endList_)
            lines << QStringLiteral("#EXT-X-ENDLIST");
        return lines.join(u'\n') + u'\n';
    }

    // Changes only what the server will answer next; the feeder learns of it when it reads the
    // playlist again.
    void Show(int first, int count, bool endList = false)
    {
        first_ = first;
        count_ = count;
        endList_ = endList;
    }

    // Needs Show beforehand, because the playlist is fetched and parsed here. That fetch is the
    // first one PlaylistReads counts, so a test that expects no further reading expects 1.
    void Start()
    {
        const QUrl url = server_.BaseUrl().resolved(QUrl(QStringLiteral("/live.m3u8")));
        source_ = std::make_unique<Platform::MseStreamSource>(sink_);
        feeder_ = std::make_unique<MseSrcBufferManager>(source_.get(), QStringLiteral("video/mp2t"),
                                                        CorvaneTest::Run(Corvane::HlsParser::ParseHls(url.toString())));
        feeder_->SetClock([this] { return clock_; });
    }

    void Step(Seconds now) { CorvaneTest::Run(feeder_->AddSegment(now)); }
    // The cast is needed because Seconds can hold fractions, while the steady clock counts in its
    // own unit.
    void Pass(Seconds time) { clock_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(time); }

    int PlaylistReads() const
    {
        int reads = 0;
        for (const RecordedRequest& request : server_.Requests())
            reads += request.path == QLatin1String("/live.m3u8") ? 1 : 0;
        return reads;
    }

    FakeHttpServer server_;
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    // Declared before the feeder, which receives a raw pointer to it. Members are destroyed in
    // reverse order, so the feeder goes first.
    std::unique_ptr<Platform::MseStreamSource> source_;
    std::unique_ptr<MseSrcBufferManager> feeder_;
    std::chrono::steady_clock::time_point clock_{};
    QHash<QString, int> failuresLeft_;
    QString init_;
    int initFrom_ = 0;
    int first_ = 0;
    int count_ = 0;
    bool endList_ = false;
};

TEST_F(SegmentFeeding, AppendsEachSegmentOnceInOrderAndReadsAgainOnlyWhenLittleIsAhead)
{
    Show(10, 3);
    Start();
    // Two more steps than there are segments, to show that spare steps neither write a segment
    // twice nor read the playlist again.
    for (int i = 0; i < 5; ++i)
        Step(0s);
    EXPECT_EQ(sink_->written, (QStringList{"s10.ts", "s11.ts", "s12.ts"}));
    // Three seconds are buffered ahead: the playlist is not read again yet.
    EXPECT_EQ(PlaylistReads(), 1);

    // The window now holds s11 to s13. At 2.5 of the 3 buffered seconds only half a second is
    // ahead, so the playlist is read again, and s11 and s12 must be recognised as already written.
    // Playhead positions count from the first segment loaded, not from its number.
    Show(11, 3);
    Pass(1s);
    Step(Seconds(2.5));
    EXPECT_EQ(PlaylistReads(), 2);
    Step(Seconds(2.5));
    EXPECT_EQ(sink_->written, (QStringList{"s10.ts", "s11.ts", "s12.ts", "s13.ts"}));
    EXPECT_FALSE(feeder_->IsEndOfStream());
}

TEST_F(SegmentFeeding, ReadsAgainAtHalfTheTargetDurationAtMost)
{
    Show(0, 1);
    Start();
    Step(0s);
    // The first step leaves one second buffered, so at 0.9 a read is due and happens at once. The
    // two steps after it come at the same clock time and must not read again.
    Step(Seconds(0.9));
    Step(Seconds(0.9));
    Step(Seconds(0.9));
    EXPECT_EQ(PlaylistReads(), 2);
    // The target duration is 1 second, so reads are at least 500 ms apart: 400 ms after the last
    // one is too early, and the 100 ms added below reaches the limit exactly.
    Pass(400ms);
    Step(Seconds(0.9));
    EXPECT_EQ(PlaylistReads(), 2);
    Pass(100ms);
    Step(Seconds(0.9));
    EXPECT_EQ(PlaylistReads(), 3);
}

// A live stream whose next segment comes late but comes never ends; one whose playlist
// stays the same for several target durations does. Playback stands at the end of what is
// buffered throughout.
TEST_F(SegmentFeeding, EndsOnlyAfterSeveralFruitlessReadsInARow)
{
    // Far past the few seconds that get buffered, so a full buffer is not what holds back a read
    // in this test; only the clock does.
    const Seconds atTheEnd(100);
    Show(0, 1);
    Start();
    Step(atTheEnd);
    for (int round = 0; round < 3; ++round) {
        // One fruitless read short of the limit, each 500 ms after the last so that it is really
        // made.
        for (int i = 0; i < MseSrcBufferManager::_maxRefreshCount - 1; ++i) {
            Pass(500ms);
            Step(atTheEnd);
        }
        ASSERT_FALSE(feeder_->IsEndOfStream()) << round;
        // A new segment must reset the count of fruitless reads. Without that, the second round
        // would reach the limit and end the stream. The two steps below leave room for the read
        // and for the append.
        Show(round + 1, 1);
        Pass(500ms);
        Step(atTheEnd);
        Step(atTheEnd);
    }
    EXPECT_EQ(sink_->written, (QStringList{"s0.ts", "s1.ts", "s2.ts", "s3.ts"}));
    EXPECT_FALSE(sink_->ended);

    for (int i = 0; i < MseSrcBufferManager::_maxRefreshCount; ++i) {
        Pass(500ms);
        Step(atTheEnd);
    }
    EXPECT_TRUE(feeder_->IsEndOfStream());
    EXPECT_TRUE(sink_->ended);
    // Once ended, the feeder stays ended: even 10 seconds, twenty times the shortest interval,
    // bring no further read.
    const int reads = PlaylistReads();
    Pass(10s);
    Step(atTheEnd);
    EXPECT_EQ(PlaylistReads(), reads);
}

TEST_F(SegmentFeeding, EndsAtTheEndListOnceEverythingIsAppended)
{
    Show(0, 2, true);
    Start();
    Step(0s);
    // The end mark is in the playlist from the start, but one segment is still waiting, so the
    // sink must not be closed yet.
    EXPECT_FALSE(sink_->ended);
    Step(0s);
    Step(0s);
    EXPECT_EQ(sink_->written, (QStringList{"s0.ts", "s1.ts"}));
    EXPECT_TRUE(sink_->ended);
    EXPECT_EQ(PlaylistReads(), 1);
}

TEST_F(SegmentFeeding, RetriesAFailedSegmentAndSkipsOneThatKeepsFailing)
{
    Show(0, 3);
    failuresLeft_[QStringLiteral("s0.ts")] = 1;
    // One more request after these failures would succeed, so a feeder that tried once too often
    // would write s1.ts and be caught by the list below.
    failuresLeft_[QStringLiteral("s1.ts")] = MseSrcBufferManager::MaxSegmentAttempts;
    Start();
    // One request per step: two for s0.ts (a failure, then success), MaxSegmentAttempts for s1.ts,
    // and one for s2.ts.
    for (int i = 0; i < 2 + MseSrcBufferManager::MaxSegmentAttempts + 1; ++i)
        Step(0s);
    EXPECT_EQ(sink_->written, (QStringList{"s0.ts", "s2.ts"}));
    EXPECT_FALSE(feeder_->IsEndOfStream());
}

TEST_F(SegmentFeeding, AppendsInitialisationSectionsFirstAndAgainWhenTheyChange)
{
    Show(0, 2);
    init_ = QStringLiteral("init-a.mp4");
    Start();
    Step(0s);
    Step(0s);
    Show(1, 2);
    init_ = QStringLiteral("init-b.mp4");
    // In the new window only s2.ts has a map line. s1.ts has none, but it is already written, so
    // the change of section falls between the two.
    initFrom_ = 2;
    Pass(1s);
    Step(Seconds(1.5));
    Step(Seconds(1.5));
    EXPECT_EQ(sink_->written, (QStringList{"init-a.mp4", "s0.ts", "s1.ts", "init-b.mp4", "s2.ts"}));
}

TEST_F(SegmentFeeding, TrimsTheBufferBehindThePlayhead)
{
    Show(0, 3);
    Start();
    for (int i = 0; i < 3; ++i)
        Step(0s);
    // Asking the source for the same type again reaches the buffer the feeder fills, as the ranges
    // below show.
    Platform::MseSourceBuffer* buffer = source_->AddSourceBuffer(QStringLiteral("video/mp2t"));
    // The three segments cover 0 to 3 seconds. Ten seconds are kept behind the playhead: at 5
    // nothing is old enough to go, while at 12 everything before 2 is removed and 2 to 3 remains.
    feeder_->CleanBuffer(Seconds(5));
    ASSERT_EQ(buffer->Buffered().size(), 1);
    EXPECT_EQ(buffer->Buffered().first().Start, Seconds(0));
    feeder_->CleanBuffer(Seconds(12));
    ASSERT_EQ(buffer->Buffered().size(), 1);
    EXPECT_EQ(buffer->Buffered().first().Start, Seconds(2));
    EXPECT_EQ(buffer->Buffered().first().End, Seconds(3));
}

} // namespace
