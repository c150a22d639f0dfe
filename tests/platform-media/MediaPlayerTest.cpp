/*
 * Checks the libmpv-backed player against streams from a test service: states, seeking, settings,
 * live playback, failures and changes of source. The tests share a pattern: attach a PlayerLog,
 * set a source, then let WaitFor poll until the log or the player shows the expected result. The
 * log's counters run on across sources, so a second opening reads as 2. For live streams, the
 * paths requested from the service show which variant and segments were really fetched.
 */
#include "AdaptiveMediaSource.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "MediaStreams.h"

#include "TestEnvironment.h"

#include <QTcpServer>

using namespace Platform;

namespace {

std::shared_ptr<MediaPlaybackItem> ItemFor(const QUrl& url)
{
    return MediaPlaybackItem::Create(MediaSource::CreateFromUri(url));
}

// The adaptive source the player is given for a live master: live edge, and the middle of
// the three bitrates (the 180p variant) as the initial one.
std::shared_ptr<AdaptiveMediaSource> LiveSource(const QUrl& master, std::optional<double> liveOffset)
{
    const auto created = CorvaneTest::Run(AdaptiveMediaSource::CreateFromUri(master));
    // ASSERT cannot be used in a function that returns a value, so a failure is noted here, null
    // is returned below, and the callers assert on the pointer.
    EXPECT_EQ(created.Status, AdaptiveMediaSourceCreationStatus::Success);
    if (!created.MediaSource)
        return nullptr;
    const QList<quint32> bitrates = created.MediaSource->AvailableBitrates();
    EXPECT_EQ(bitrates.size(), 3);
    // The limits run from the first bitrate to the last, so they leave the whole list open and
    // only the initial bitrate makes the choice.
    created.MediaSource->SetDesiredMaxBitrate(bitrates.last());
    created.MediaSource->SetDesiredMinBitrate(bitrates.first());
    // With three bitrates the index is (3 - 1) / 2 = 1, the middle one. An even count would give
    // the lower of the two middle ones.
    created.MediaSource->SetInitialBitrate(bitrates.at((bitrates.size() - 1) / 2));
    // No offset is not the same as an offset of 0.0: the LiveStart table expects segment 0 for the
    // first and segment 2 for the second.
    if (liveOffset)
        created.MediaSource->SetDesiredLiveOffset(AdaptiveMediaSource::Seconds(*liveOffset));
    return created.MediaSource;
}

class MediaPlayerPlays : public MediaStreams {};

TEST_F(MediaPlayerPlays, ARecordedStreamOpensMovesSeeksAndEnds)
{
    MediaPlayer player(NullOutputs());
    ASSERT_TRUE(player.IsAvailable());
    PlayerLog log(player);
    player.SetSource(ItemFor(RecordedUrl()));
    // Read before the event loop runs again, so SetSource itself must move the state to Opening.
    EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::Opening);

    ASSERT_TRUE(WaitFor([&] { return log.opened == 1; })) << log.failures.join(u'\n').toStdString();
    EXPECT_NEAR(player.NaturalDuration().count(), 4.0, 0.2);
    ASSERT_TRUE(WaitFor([&] { return player.Position().count() > 0.5; }));
    ASSERT_TRUE(log.states.contains(MediaPlaybackState::Playing));
    // Guards the two indexed reads below, which need at least two entries; Playing comes after
    // them.
    ASSERT_GE(log.states.size(), 3);
    EXPECT_EQ(log.states.at(0), MediaPlaybackState::Opening);
    EXPECT_EQ(log.states.at(1), MediaPlaybackState::Buffering) << "waiting for the first frame";
    EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::Playing);

    player.SetPosition(MediaPlayer::Seconds(2.5));
    ASSERT_TRUE(WaitFor([&] { return log.seeksLandedAt.size() == 1; }));
    // The seek may land up to half a second off, so 2.0 to 3.0 passes.
    EXPECT_NEAR(log.seeksLandedAt.first(), 2.5, 0.5);

    // About 1.5 of the 4 seconds are left after the seek, and they play out to the end by
    // themselves.
    ASSERT_TRUE(WaitFor([&] { return log.ended == 1; }));
    EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::Paused) << "held at the end";
    EXPECT_GT(player.Position().count(), 3.5);
    EXPECT_TRUE(log.failures.isEmpty());

    // Play at the end starts the media again.
    player.Play();
    // The held position was above 3.5, so one below 2.0 shows that playback began again and did
    // not just resume.
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Playing && player.Position().count() < 2.0; }));
    ASSERT_TRUE(WaitFor([&] { return log.ended == 2; })) << "and it ends again";
}

TEST_F(MediaPlayerPlays, PauseVolumeMuteAndRateReachLibmpv)
{
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    int volumeChanges = 0;
    QObject::connect(&player, &MediaPlayer::VolumeChanged, [&] { ++volumeChanges; });
    player.SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Playing; }));

    player.Pause();
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Paused; }));
    const double pausedAt = player.Position().count();
    // This wait is meant to run out: a player still moving at normal speed would gain 0.2 seconds
    // well within the 500 ms.
    EXPECT_FALSE(WaitFor([&] { return player.Position().count() > pausedAt + 0.2; }, 500)) << "a paused player stands still";

    player.SetVolume(0.35);
    player.SetIsMuted(true);
    player.SetPlaybackRate(1.5);
    // The setter announces the change itself, before libmpv can answer. The count must still be 1
    // later, when libmpv has reported the value back.
    EXPECT_EQ(volumeChanges, 1);
    // A seek is answered after the settings before it, so their notices have come back too.
    player.SetPosition(MediaPlayer::Seconds(1.0));
    ASSERT_TRUE(WaitFor([&] { return log.seeksLandedAt.size() == 1; }));
    EXPECT_DOUBLE_EQ(player.Volume(), 0.35);
    EXPECT_EQ(volumeChanges, 1) << "libmpv's 35 % is the same volume";
    EXPECT_TRUE(player.IsMuted());
    EXPECT_DOUBLE_EQ(player.PlaybackRate(), 1.5) << "a seek keeps the rate";
    EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::Paused) << "a seek keeps the pause";

    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Playing; }));
    // Starting from 1.0 at a rate of 1.5, this takes about a third of a second of real time.
    ASSERT_TRUE(WaitFor([&] { return player.Position().count() > 1.5; }));

    // The next source plays with them too.
    player.SetSource(ItemFor(Service().VariantUrl(Rung(1))));
    ASSERT_TRUE(WaitFor([&] { return log.opened == 2 && player.PlaybackState() == MediaPlaybackState::Playing; }));
    // This seek serves as the first one did: once it is answered, notices caused by the new source
    // have had their turn, and the settings can be compared.
    player.SetPosition(MediaPlayer::Seconds(0.5));
    ASSERT_TRUE(WaitFor([&] { return log.seeksLandedAt.size() == 2; }));
    EXPECT_DOUBLE_EQ(player.Volume(), 0.35);
    EXPECT_EQ(volumeChanges, 1);
    EXPECT_TRUE(player.IsMuted());
    EXPECT_DOUBLE_EQ(player.PlaybackRate(), 1.5);
}

TEST_F(MediaPlayerPlays, ALiveMasterPlaysTheChosenVariantUntilTheBroadcastEnds)
{
    const auto source = LiveSource(Live().MasterUrl(), 0.0);
    ASSERT_TRUE(source);
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    bool gotRanges = false;
    // The flag only ever turns on, so one non-empty range is remembered even if a later notice
    // comes with none.
    QObject::connect(&player, &MediaPlayer::SeekableRangesChanged, [&] { gotRanges |= !player.SeekableRanges().isEmpty(); });
    player.SetSource(MediaPlaybackItem::Create(MediaSource::CreateFromAdaptiveMediaSource(source)));

    ASSERT_TRUE(WaitFor([&] { return log.opened == 1; })) << log.failures.join(u'\n').toStdString();
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Playing; }));
    // A live stream need not start at position 0, so progress is measured from where playback
    // began.
    const double startedAt = player.Position().count();
    ASSERT_TRUE(WaitFor([&] { return player.Position().count() > startedAt + 0.5; }));
    ASSERT_TRUE(WaitFor([&] { return log.ended == 1; })) << "the list gained its end";
    EXPECT_TRUE(gotRanges);
    EXPECT_TRUE(log.failures.isEmpty());

    const QStringList paths = RequestedPaths();
    EXPECT_TRUE(paths.contains(QStringLiteral("/live/180p30.m3u8"))) << paths.join(u' ').toStdString();
    // Two segment requests and not one, to show that playback went on past its first segment.
    EXPECT_TRUE(paths.filter(QStringLiteral("/hls/180p30/seg")).size() >= 2) << paths.join(u' ').toStdString();
    // The limits set in LiveSource do not exclude other variants, so this shows that the player
    // kept to the initial one.
    EXPECT_TRUE(paths.filter(QStringLiteral("360p30")).isEmpty()) << paths.join(u' ').toStdString();
}

// One row of the table: the name becomes the test's suffix, an empty offset leaves the source's
// live offset unset, and firstSegment is the path expected as the first segment request.
struct LiveStartCase {
    const char* name;
    std::optional<double> offset;
    const char* firstSegment;
};

class LiveStart : public MediaStreams, public ::testing::WithParamInterface<LiveStartCase> {};

// The live window holds segments 0 to 2 when playback starts.
TEST_P(LiveStart, StartsAsFarBehindTheEdgeAsTheOffsetAsks)
{
    const auto source = LiveSource(Live().MasterUrl(), GetParam().offset);
    ASSERT_TRUE(source);
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    player.SetSource(MediaPlaybackItem::Create(MediaSource::CreateFromAdaptiveMediaSource(source)));
    ASSERT_TRUE(WaitFor([&] { return log.opened == 1; })) << log.failures.join(u'\n').toStdString();
    // Filtering by .ts leaves the playlists out, so the first entry left is the segment where
    // playback began.
    const QStringList segments = RequestedPaths().filter(QStringLiteral(".ts"));
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments.first(), QString::fromLatin1(GetParam().firstSegment));
}

// With one-second segments 0 to 2 in the window, an offset of 2.0 starts two segments from the
// end, at 3 - 2 = 1. An offset of 0.0 still needs a segment to play and takes the last, 2.
// Googletest builds test names from the row names, so these must be unique and hold no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveStart,
    ::testing::Values(LiveStartCase{"NoOffsetIsLavfsThreeSegments", std::nullopt, "/hls/180p30/seg000.ts"},
                      LiveStartCase{"ZeroIsTheLastSegment", 0.0, "/hls/180p30/seg002.ts"},
                      // Two seconds of one-second segments; the target duration is read from the variant.
                      LiveStartCase{"TwoSecondsIsTwoSegments", 2.0, "/hls/180p30/seg001.ts"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerPlays, AFailureNamesTheAddressButNotItsTokens)
{
    // Listening lets the system pick a free port. Once the server is closed nothing listens there,
    // so a connection to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    QUrl refused(QStringLiteral("http://127.0.0.1/hls/none.m3u8?token=secret-token&sig=secret-sig"));
    refused.setPort(closed.serverPort());
    closed.close();

    // This address leads to the running service, so the two cases fail in different ways: one at a
    // server that can be reached, one with no connection at all.
    QUrl missing = Service().Media().BaseUrl();
    missing.setPath(QStringLiteral("/hls/missing/index.m3u8"));
    missing.setQuery(QStringLiteral("token=secret-token&sig=secret-sig"));

    for (const QUrl& url : {missing, refused}) {
        // A new player and log for each address, so the failure and the opened count belong to
        // that address alone.
        MediaPlayer player(NullOutputs());
        PlayerLog log(player);
        player.SetSource(ItemFor(url));
        ASSERT_TRUE(WaitFor([&] { return !log.failures.isEmpty(); })) << url.path().toStdString();
        const QString message = log.failures.first();
        EXPECT_TRUE(message.contains(url.path())) << message.toStdString();
        // Both query values contain this word, so one search covers the token and the signature,
        // while the path must stay in the message.
        EXPECT_FALSE(message.contains(QLatin1String("secret"))) << message.toStdString();
        EXPECT_EQ(log.opened, 0);
        EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::None);
    }
}

TEST_F(MediaPlayerPlays, ALaterSourceWinsAndAnEmptyOneStops)
{
    MediaPlayer player(NullOutputs());
    PlayerLog log(player);
    player.SetSource(ItemFor(RecordedUrl()));
    const auto second = ItemFor(Service().VariantUrl(Rung(1)));
    // Set without running the event loop in between, so the first source is replaced while it is
    // still opening. A count of 1 then means that only one of the two was announced as opened.
    player.SetSource(second);
    ASSERT_TRUE(WaitFor([&] { return log.opened == 1 && player.PlaybackState() == MediaPlaybackState::Playing; }));
    EXPECT_EQ(player.Source(), second);
    EXPECT_TRUE(RequestedPaths().contains(QStringLiteral("/hls/180p30/index.m3u8")));
    EXPECT_TRUE(log.failures.isEmpty());

    player.SetSource(nullptr);
    // State and position are read at once, so an empty source must reset both within the call.
    EXPECT_EQ(player.PlaybackState(), MediaPlaybackState::None);
    EXPECT_EQ(player.Position().count(), 0.0);
    // A source opened after the stop shows the stop left nothing behind.
    player.SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return log.opened == 2; }));
    // Neither being replaced nor being stopped counts as reaching the end.
    EXPECT_EQ(log.ended, 0);
    EXPECT_TRUE(log.failures.isEmpty());
    EXPECT_EQ(log.opened, 2);
}

TEST_F(MediaPlayerPlays, AFollowerOfThePlaybackSessionSeesPositionAndSeeks)
{
    MediaPlayer player(NullOutputs());
    // The base class reference is the same object, so the signals and calls below use only what a
    // follower knowing just PlaybackSession would have.
    PlaybackSession& session = player;
    int moves = 0;
    // No position is negative, so a value of 0 or more tells that the seek was answered.
    double seekLanded = -1;
    QObject::connect(&session, &PlaybackSession::PositionChanged, [&] { ++moves; });
    QObject::connect(&session, &PlaybackSession::SeekCompleted, [&] { seekLanded = session.Position().count(); });
    player.SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return session.PlaybackState() == MediaPlaybackState::Playing && moves > 3; }));
    session.SetPosition(PlaybackSession::Seconds(3.0));
    ASSERT_TRUE(WaitFor([&] { return seekLanded >= 0; }));
    EXPECT_NEAR(seekLanded, 3.0, 0.5);
    session.Close();
    EXPECT_EQ(session.PlaybackState(), MediaPlaybackState::None);
    // Close went through the session, yet the player has lost its source too, since both names
    // mean one object.
    EXPECT_FALSE(player.Source());
}

} // namespace
