/*
 * Feeds recorded segments to a real player through an in-process source that the player opens by
 * URI. Every test hands a source's URI to a player and waits for SourceOpened before it goes on to
 * append, destroy or open again. What came of it is read from a PlayerLog connected before
 * playback starts, so that no signal is missed. WaitFor bounds each wait, which makes a stuck read
 * a failed assertion.
 */
#include "MediaStreams.h"

#include "MediaPlaybackItem.h"
#include "MediaSource.h"
#include "MseStreamSource.h"

#include <QDir>
#include <QFile>

#include <memory>

using Platform::MediaPlaybackItem;
using Platform::MediaPlayer;
using Platform::MediaSource;
using Platform::MseStreamSource;

namespace {

class SegmentStream : public MediaStreams {
protected:
    // The recorded segments of the biggest picture, as the media server holds them.
    static QByteArray RecordedSegment(int index)
    {
        // The index is padded to three digits, so 2 gives seg002.ts in the folder of that rung's
        // group. A file that cannot be opened gives an empty array, which the test asserts against
        // before appending.
        QFile file(QDir(Service().MediaDir()).filePath(QStringLiteral("%1/seg%2.ts").arg(Rung(0).group).arg(index, 3, 10, QLatin1Char('0'))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Play(MediaPlayer& player, const MseStreamSource& source)
    {
        player.SetSource(MediaPlaybackItem::Create(MediaSource::CreateFromUri(source.Uri())));
    }
};

TEST_F(SegmentStream, PlaysWhatIsAppendedAndEndsAfterTheEndOfStream)
{
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    MseStreamSource source;
    bool opened = false;
    QObject::connect(&source, &MseStreamSource::SourceOpened, [&] { opened = true; });
    Platform::MseSourceBuffer* buffer = source.AddSourceBuffer(QStringLiteral("video/mp2t"));
    Play(player, source);
    ASSERT_TRUE(WaitFor([&] { return opened; }));

    for (int index = 0; index < 4; ++index) {
        const QByteArray segment = RecordedSegment(index);
        ASSERT_FALSE(segment.isEmpty());
        // Each segment counts as one second, so four of them must leave the final position above
        // 3.0.
        buffer->AppendBuffer(segment, std::chrono::seconds(1));
    }
    // Marks the queue as complete; without it the player would go on waiting for bytes after the
    // fourth segment.
    source.EndOfStream();
    ASSERT_TRUE(WaitFor([&] { return log.ended == 1; })) << log.failures.join(u'\n').toStdString();
    EXPECT_EQ(log.opened, 1);
    EXPECT_TRUE(log.failures.isEmpty());
    EXPECT_GT(player.Position().count(), 3.0);
    EXPECT_EQ(source.QueuedBytes(), 0);
}

// libmpv waits for bytes that never come; the source going away ends the wait.
TEST_F(SegmentStream, ASourceThatGoesAwayEndsAWaitingRead)
{
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    auto source = std::make_unique<MseStreamSource>();
    bool opened = false;
    QObject::connect(source.get(), &MseStreamSource::SourceOpened, [&] { opened = true; });
    Play(player, *source);
    ASSERT_TRUE(WaitFor([&] { return opened; }));
    // Nothing has been appended, so the player is still opening the media: it must report a
    // failure and never MediaOpened.
    source.reset();
    ASSERT_TRUE(WaitFor([&] { return !log.failures.isEmpty(); }));
    player.Stop();
    EXPECT_EQ(log.opened, 0);
}

TEST_F(SegmentStream, AnUnknownOrAlreadyOpenedStreamIsRefused)
{
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    player.SetSource(MediaPlaybackItem::Create(MediaSource::CreateFromUri(QUrl(QStringLiteral("corvseg://stream-999999")))));
    ASSERT_TRUE(WaitFor([&] { return log.failures.size() == 1; }));

    MseStreamSource source;
    bool opened = false;
    QObject::connect(&source, &MseStreamSource::SourceOpened, [&] { opened = true; });
    Play(player, source);
    ASSERT_TRUE(WaitFor([&] { return opened; }));
    MediaPlayer second(NullOutputs());
    PlayerLog secondLog(second);
    // The first player already holds this stream, so the second must fail although the URI is a
    // known one.
    Play(second, source);
    ASSERT_TRUE(WaitFor([&] { return secondLog.failures.size() == 1; }));
}

} // namespace
