/*
 * Plays live streams, recorded videos and clips through a PlayerUC against the fake services of
 * the PlayerStreams fixture, and checks what it opens, shows, counts and retries. Each test stores
 * the quality setting before its first load, because the setting decides which playlist is opened.
 * CorvaneTest::Run carries a load to its end, but the media starts or fails later, so the tests
 * then poll with WaitUntil. Answers that must fail, hang or differ are routed on the fake servers
 * before the load that meets them.
 */
#include "PlayerStreams.h"

#include "AdaptiveMediaSource.h"
#include "DispatcherTimer.h"
#include "DisplayRequest.h"
#include "MediaPlayerElement.h"
#include "ResumeHelper.h"
#include "SystemMediaControls.h"
#include "TestEnvironment.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlaybackRecovery.h"
#include "UserControls/Players/PlayerUC.h"
#include "napis/Authentications.h"

#include <QComboBox>
#include <QLabel>
#include <QUrlQuery>

namespace {

using Corvane::PlayerUC;
using CorvaneFakes::WaitUntil;
using Platform::MediaPlaybackState;

// Upper limit in milliseconds for waits on playback. Tests pass a smaller number where the time
// itself is part of the check, such as a retry that must come within 5000.
constexpr int PlayMs = 20000;

// Compares by path alone, so the fake server's host and port and the query do not matter. Without
// a source it gives an empty string, which makes a comparison fail instead of following a null
// pointer.
QString PlayingPath(const PlayerUC& player)
{
    const auto& item = player.MediaPlayer()->Source();
    return item ? item->Source().Uri().path() : QString();
}

// Any state other than Playing, Paused included, counts as not playing.
bool IsPlaying(const PlayerUC& player)
{
    return player.MediaPlayer()->PlaybackState() == MediaPlaybackState::Playing;
}

class PlayerUCTest : public PlayerStreams { };

// One player goes through all the settings, so each load after the first also has to replace a
// source that is already playing.
TEST_F(PlayerUCTest, LivePlaysTheVariantOfTheQualitySetting)
{
    struct Case {
        int quality;
        QString path;      // what the player opens
        QString selected;  // the quality list's selection
        bool bounded;      // the adaptive source got bitrate bounds
    };
    // -1 opens the channel's master playlist under the Auto entry. 360 finds its own variant. 100
    // matches no listed height and ends at 180p, whose name in the list differs from the file name
    // 180p30.
    const QList<Case> cases {
        { -1, QStringLiteral("/api/channel/hls/alpha.m3u8"), QStringLiteral("Auto"), true },
        { 360, QStringLiteral("/live/360p30.m3u8"), QStringLiteral("360p30"), false },
        { 100, QStringLiteral("/live/180p30.m3u8"), QStringLiteral("180p"), false },
    };
    PlayerUC player;
    for (const Case& c : cases) {
        SetQuality(c.quality);
        CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
        EXPECT_EQ(PlayingPath(player), c.path) << c.quality;
        const auto* controls = player.PlaybackControls();
        // The selection is used as an index on the next line, so a negative one has to end the
        // test here.
        ASSERT_GE(controls->SelectedQuality(), 0) << c.quality;
        EXPECT_EQ(controls->Qualities()[controls->SelectedQuality()].Quality, c.selected) << c.quality;
        EXPECT_EQ(controls->Qualities().first().Quality, QStringLiteral("Auto")) << "the automatic entry leads";
        EXPECT_TRUE(controls->IsLive());
        // A fixed quality is opened through an adaptive source as well, so the source is required
        // in every case and just the bounds tell the cases apart.
        const auto& adaptive = player.MediaPlayer()->Source()->Source().AdaptiveSource();
        ASSERT_TRUE(adaptive) << c.quality;
        EXPECT_EQ(adaptive->DesiredMaxBitrate().has_value(), c.bounded) << c.quality;
        // The bounds are optionals, read for the automatic case alone. The initial rate lies
        // between them: 105600 < 435600 < 985600.
        if (c.bounded) {
            EXPECT_EQ(*adaptive->DesiredMinBitrate(), 105600u);
            EXPECT_EQ(*adaptive->DesiredMaxBitrate(), 985600u);
            EXPECT_EQ(*adaptive->InitialBitrate(), 435600u);
        }
        EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs)) << c.quality;
    }
    // These values belong to the last load, the one with quality 100. The session attributes are
    // therefore there even when a single variant plays and not the master playlist.
    ASSERT_TRUE(player.ManifestInfo().has_value());
    EXPECT_EQ(player.ManifestInfo()->Node, QStringLiteral("video-edge-7f3a21.loc01"));
    EXPECT_EQ(player.ManifestInfo()->BroadcastId, QStringLiteral("40123456789"));
    ASSERT_TRUE(player.ChannelToken().has_value());
    EXPECT_EQ(player.ChannelToken()->sig, Service().ChannelToken(QStringLiteral("alpha")).sig);

    // The Playing state alone does not prove progress. The position is measured from where it
    // stands now and has to grow by more than 0.5.
    const double start = player.MediaPlayer()->Position().count();
    EXPECT_TRUE(WaitUntil([&] { return player.MediaPlayer()->Position().count() > start + 0.5; }, PlayMs))
        << "the position moves";
}

TEST_F(PlayerUCTest, TheAutomaticEntryPlaysTheMasterPlaylistTheLoadRead)
{
    // Every answer for this channel is stamped with its number, in its session line and in its
    // variant addresses: the session attributes and what plays must come from one answer.
    auto answers = std::make_shared<int>(0);
    // The handler holds the shared counter, so it can count from a lambda that is not mutable, and
    // the count lives as long as the route does.
    Service().Usher().Route("GET", QStringLiteral("/api/channel/hls/stamped.m3u8"), [answers](const auto&) {
        const QString stamp = QString::number(++*answers);
        QString master = Live().ChannelMasterPlaylist();
        master.replace(QStringLiteral("video-edge-7f3a21.loc01"), QStringLiteral("edge-") + stamp);
        // Matching the line break as well limits the change to addresses that end a line. In the
        // first answer "360p30.m3u8" becomes "360p30.m3u8?answer=1", next to the node "edge-1".
        master.replace(QStringLiteral(".m3u8\n"), QStringLiteral(".m3u8?answer=") + stamp + u'\n');
        return CorvaneFakes::FakeResponse::Text(master.toUtf8(), 200, "application/vnd.apple.mpegurl");
    });
    SetQuality(-1);
    PlayerUC player;
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("stamped")), QStringLiteral("stamped")));
    ASSERT_TRUE(player.ManifestInfo().has_value());
    const auto& adaptive = player.MediaPlayer()->Source()->Source().AdaptiveSource();
    ASSERT_TRUE(adaptive);
    // Which answer was used does not matter, just that both values agree. A load that read the
    // attributes from answer 1 and played answer 2 would compare "edge-1" with "edge-2". A missing
    // query item leaves the stamp empty and fails too.
    const QString stamp = QUrlQuery(adaptive->PlaybackUri()).queryItemValue(QStringLiteral("answer"));
    EXPECT_EQ(player.ManifestInfo()->Node, QStringLiteral("edge-") + stamp);
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
}

TEST_F(PlayerUCTest, SystemControlsShowWhatPlaysAndNoAddress)
{
    SetQuality(-1);
    PlayerUC player;
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
    // The system controls are a child object of the player, so they are found through it and stay
    // the same object across both loads below.
    auto* controls = player.findChild<Platform::SystemMediaControls*>();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->Display().Title, QStringLiteral("Live from alpha"));
    EXPECT_EQ(controls->Display().Artist, QStringLiteral("alpha"));
    const QVariantMap metadata = controls->MprisMetadata();
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        // A metadata value may be a string or a list of strings. Joining both readings lets one
        // search cover either form.
        const QString text = it.value().toString() + it.value().toStringList().join(u' ');
        EXPECT_FALSE(text.contains(QStringLiteral("token")) || text.contains(QStringLiteral("sig"))
            || text.contains(QStringLiteral("://")))
            << it.key().toStdString() << " publishes " << text.toStdString();
    }

    // The second load has to overwrite what the first one displayed. The artist must end up empty
    // even though this load is again given the name alpha.
    auto video = RecordedVideo(QStringLiteral("770"));
    video->Title = QString();
    CorvaneTest::Run(player.Load(video, QStringLiteral("alpha")));
    EXPECT_EQ(controls->Display().Title, QStringLiteral("Corvane")) << "a video without a title";
    EXPECT_TRUE(controls->Display().Artist.isEmpty());
}

TEST_F(PlayerUCTest, RecordedVideoResumesWhereItWasLeftAndEnds)
{
    SetQuality(-1);
    // The fraction has to be stored before the load, since the offer to resume depends on it.
    Corvane::Shared::ResumeHelper::UpdateResume(QStringLiteral("771"), 0.5);
    PlayerUC player;
    int seeks = 0;
    int ended = 0;
    // Connected before the load, so that a seek or an end that comes early is counted too.
    QObject::connect(player.MediaPlayer(), &Platform::PlaybackSession::SeekCompleted, [&] { ++seeks; });
    QObject::connect(player.MediaPlayer(), &Platform::MediaPlayer::MediaEnded, [&] { ++ended; });
    CorvaneTest::Run(player.Load(RecordedVideo(QStringLiteral("771")), QStringLiteral("beta")));
    EXPECT_EQ(PlayingPath(player), QStringLiteral("/vod/771.m3u8")) << "quality -1: the video's own automatic entry";
    EXPECT_FALSE(player.PlaybackControls()->IsLive());
    ASSERT_TRUE(Answer(QStringLiteral("Resume"), QStringLiteral("Yes")));
    ASSERT_TRUE(WaitUntil([&] { return seeks > 0; }, PlayMs)) << "Yes seeks to the stored fraction";
    // Playback runs on after the seek, so the position has a lower bound here and no exact value.
    EXPECT_GE(player.MediaPlayer()->Position().count(), 1.5);

    ASSERT_TRUE(WaitUntil([&] { return ended > 0; }, PlayMs));
    EXPECT_DOUBLE_EQ(Corvane::Shared::ResumeHelper::GetResumePosition(QStringLiteral("771")), 0.5)
        << "nothing is stored in a video's first minute";
    EXPECT_TRUE(WaitUntil([&] { return !player.HoldsDisplayRequest(); }, PlayMs)) << "the end lets the screen go";

    // Storing 0 counts as having no position, so this video must start without the question.
    Corvane::Shared::ResumeHelper::UpdateResume(QStringLiteral("772"), 0);
    CorvaneTest::Run(player.Load(RecordedVideo(QStringLiteral("772")), QStringLiteral("beta")));
    // Waiting for playback first gives an offer time to appear. The 300 below then limits how long
    // its absence is watched.
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_FALSE(Answer(QStringLiteral("Resume"), QStringLiteral("No"), 300)) << "nothing stored: no offer";
}

// Counts the recorded requests whose path is exactly this one. Callers take the count before and
// after an event and compare the two, so earlier requests do no harm.
int RequestsFor(CorvaneFakes::FakeHttpServer& server, const QString& path)
{
    int count = 0;
    for (const auto& request : server.Requests())
        count += request.path == path ? 1 : 0;
    return count;
}

TEST_F(PlayerUCTest, ALiveStreamThatFailsIsAskedForAgainUntilItPlays)
{
    SetQuality(180);
    PlayerUC player;
    int failures = 0;
    QObject::connect(player.MediaPlayer(), &Platform::MediaPlayer::MediaFailed, [&] { ++failures; });
    auto* status = player.findChild<QLabel*>(QStringLiteral("PlaybackStatusTB"));
    ASSERT_NE(status, nullptr);
    const QString master = QStringLiteral("/api/channel/hls/gamma.m3u8");

    // The outage is set before the load, so the very first attempt to play fails. The load itself
    // still runs to its end, and the failure arrives afterwards as MediaFailed.
    Live().SetOutage(true);
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("gamma")), QStringLiteral("gamma")));
    // Waits for exactly one failure, because the checks that follow describe the pause between the
    // first failure and the next attempt.
    ASSERT_TRUE(WaitUntil([&] { return failures == 1; }, PlayMs));
    EXPECT_TRUE(status->isVisibleTo(&player)) << "the viewer sees that the stream is being brought back";
    EXPECT_FALSE(status->text().isEmpty());
    EXPECT_TRUE(player.Recovery()->IsRetrying());
    // Taken while the retry is still pending. A count taken after the second failure would already
    // include the request that the next check looks for.
    const int asked = RequestsFor(Service().Usher(), master);
    ASSERT_TRUE(WaitUntil([&] { return failures == 2; }, 5000)) << "asked again by itself";
    EXPECT_GT(RequestsFor(Service().Usher(), master), asked) << "a fresh token and master playlist";
    EXPECT_TRUE(player.Recovery()->IsRetrying()) << "and again after a longer wait";

    // Nothing is asked of the player from here on, so playback can come back only through the
    // retry that is already pending.
    Live().Restart(); // the service is back
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_FALSE(status->isVisibleTo(&player));
    EXPECT_FALSE(player.Recovery()->IsRetrying());
    EXPECT_EQ(player.Stream()->Broadcaster->Login, QStringLiteral("gamma"));
}

TEST_F(PlayerUCTest, ARecordedVideoOrClipThatFailsSaysSoAndIsNotAskedForAgain)
{
    SetQuality(-1);
    // The master playlist is still answered with 200, but its variants point to a path that fails.
    // The failure thus comes from playback and not from the load.
    QString broken = Service().VideoMasterPlaylist();
    broken.replace(QStringLiteral("/hls/"), QStringLiteral("/gone/"));
    Service().Usher().Route("GET", QStringLiteral("/vod/990.m3u8"), [broken](const auto&) {
        return CorvaneFakes::FakeResponse::Text(broken.toUtf8(), 200, "application/vnd.apple.mpegurl");
    });
    PlayerUC player;
    int failures = 0;
    QObject::connect(player.MediaPlayer(), &Platform::MediaPlayer::MediaFailed, [&] { ++failures; });
    auto* status = player.findChild<QLabel*>(QStringLiteral("PlaybackStatusTB"));
    CorvaneTest::Run(player.Load(RecordedVideo(QStringLiteral("990")), QStringLiteral("beta")));
    ASSERT_TRUE(WaitUntil([&] { return failures == 1; }, PlayMs));
    EXPECT_EQ(status->text(), QStringLiteral("This video could not be played."));
    EXPECT_TRUE(status->isVisibleTo(&player));
    EXPECT_FALSE(player.Recovery()->IsRetrying());
    const int asked = RequestsFor(Service().Usher(), QStringLiteral("/vod/990.m3u8"));
    // A missing retry can be shown only by waiting. The request count is compared as well, which
    // catches a retry that has asked again but has not failed yet.
    EXPECT_FALSE(WaitUntil([&] { return failures > 1; }, 1500));
    EXPECT_EQ(RequestsFor(Service().Usher(), QStringLiteral("/vod/990.m3u8")), asked);

    // A clip is handed to Play directly with its own address, without Load, so this covers the
    // other way into the player.
    CorvaneApi::GplData::Models::ClipQuality clip;
    clip.Quality = 720;
    clip.SourceUrl = Service().Media().BaseUrl().toString() + QStringLiteral("/gone/clip.mp4");
    player.Play(QList { clip });
    // Read straight after Play, before the event loop turns, so the old message has to be gone by
    // the time Play returns. The failure counter runs on, which is why the next wait is for 2.
    EXPECT_TRUE(status->isHidden()) << "a new source clears the last failure";
    ASSERT_TRUE(WaitUntil([&] { return failures == 2; }, PlayMs));
    EXPECT_EQ(status->text(), QStringLiteral("This clip could not be played."));
    EXPECT_FALSE(player.Recovery()->IsRetrying());
}

TEST_F(PlayerUCTest, WatchCounterAndDisplayRequestFollowPlayback)
{
    SetQuality(180);
    PlayerUC player;
    auto* timer = player.findChild<Platform::DispatcherTimer*>(QStringLiteral("LogWatchTimer"));
    auto* display = player.findChild<Platform::DisplayRequest*>();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(display, nullptr);
    timer->Stop(); // ticked by hand below
    QList<int> minutes;
    QObject::connect(&player, &PlayerUC::MinutesWatched, [&](int m) { minutes << m; });
    // Each emitted Tick stands for one watched second. 120 ticks report minute 1 at the 60th and
    // minute 2 at the 120th.
    const auto tick = [&](int seconds) {
        for (int i = 0; i < seconds; ++i)
            emit timer->Tick();
    };

    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_EQ(display->ActiveCount(), 1);
    tick(120);
    ASSERT_EQ(minutes.size(), 2);
    EXPECT_EQ(minutes, (QList<int> { 1, 2 }));

    player.MediaPlayer()->Pause();
    ASSERT_TRUE(WaitUntil([&] { return player.MediaPlayer()->PlaybackState() == MediaPlaybackState::Paused; }, PlayMs));
    EXPECT_EQ(display->ActiveCount(), 0) << "released once on pause";
    // If paused seconds counted, these 60 ticks would bring the total from 120 to 180 and report a
    // third minute.
    tick(60);
    EXPECT_EQ(minutes.size(), 2) << "paused seconds do not count";
    EXPECT_EQ(player.SecondsWatched(), 120);

    player.MediaPlayer()->Play();
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    // The condition is never true, so this runs the event loop for the whole time, and the result
    // is ignored.
    WaitUntil([] { return false; }, 1500); // playback runs on, through any buffering notices
    EXPECT_EQ(display->ActiveCount(), 1) << "taken once again, whatever the buffering notices in between";

    emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    EXPECT_EQ(player.SecondsWatched(), 0) << "a sign-in change starts the count again";
    // Raises the count above 0 first. Without these ticks the check after the load would hold even
    // if the load reset nothing.
    tick(10);
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
    EXPECT_EQ(player.SecondsWatched(), 0) << "so does a new load";

    player.MediaPlayer()->SetSource(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return display->ActiveCount() == 0; }, PlayMs)) << "released when playback stops";
}

TEST_F(PlayerUCTest, ALateEarlierLoadDoesNotReplaceTheLaterOne)
{
    SetQuality(-1);
    const auto slowToken = Service().ChannelToken(QStringLiteral("slow"));
    const nlohmann::ordered_json body { { "token", slowToken.token.toStdString() },
        { "sig", slowToken.sig.toStdString() }, { "mobile_restricted", false } };
    // The token answer has the ordinary content but is held back until ReleaseHeld, so the two
    // loads differ in timing and not in outcome.
    Service().Api().Route("GET", QStringLiteral("/api/channels/slow/access_token"), [body](const auto&) {
        return CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(body.dump())).Held();
    });
    PlayerUC player;
    // The load starts with the call and stays unfinished in this variable while the second one
    // runs.
    auto slow = player.Load(LiveStream(QStringLiteral("slow")), QStringLiteral("slow"));
    // Makes sure the first load is really waiting for its token before the second begins.
    // Otherwise the order under test would be left to chance.
    ASSERT_TRUE(WaitUntil([&] { return Service().Api().HeldCount() == 1; }, 5000));
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("fast")), QStringLiteral("fast")));
    Service().Api().ReleaseHeld();
    // The late load has to run to its end before anything is checked, because its last steps are
    // the ones that could overwrite the newer channel.
    CorvaneTest::Run(std::move(slow));

    EXPECT_EQ(PlayingPath(player), QStringLiteral("/api/channel/hls/fast.m3u8"));
    EXPECT_EQ(player.Stream()->Broadcaster->Login, QStringLiteral("fast"));
    EXPECT_NE(player.ChannelToken()->sig, slowToken.sig);
    EXPECT_EQ(player.findChild<QWidget*>(QStringLiteral("MinimizeGrid"))->findChild<QLabel*>(QStringLiteral("TitleTB"))->text(), QStringLiteral("fast"));
}

TEST_F(PlayerUCTest, PickingAQualityAppliesItAlsoWhenItIsTheSavedOne)
{
    SetQuality(360);
    PlayerUC player;
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
    auto* list = player.findChild<QComboBox*>(QStringLiteral("QualityGV"));
    ASSERT_NE(list, nullptr);
    // The path is the same before and after the pick, so a replay shows only as a different source
    // object.
    const auto before = player.MediaPlayer()->Source();
    // QComboBox emits activated when the user picks an entry, even the current one, whereas
    // currentIndexChanged would stay silent.
    emit list->activated(list->currentIndex());
    ASSERT_TRUE(WaitUntil([&] { return player.MediaPlayer()->Source() != before; }, PlayMs))
        << "the saved quality picked again plays again";
    EXPECT_EQ(PlayingPath(player), QStringLiteral("/live/360p30.m3u8"));

    const auto& qualities = player.PlaybackControls()->Qualities();
    const auto low = std::find_if(qualities.begin(), qualities.end(),
        [](const CorvaneApi::StreamSource& s) { return s.Height == 180; });
    // The distance from the start is used as the row in the list. A missing entry would give a row
    // past the end, so the test stops first.
    ASSERT_NE(low, qualities.end());
    emit list->activated(static_cast<int>(low - qualities.begin()));
    ASSERT_TRUE(WaitUntil([&] { return PlayingPath(player) == QStringLiteral("/live/180p30.m3u8"); }, PlayMs));
    EXPECT_EQ(player.MediaPlayer()->Source()->GetDisplayProperties().Title, QStringLiteral("Live from alpha"));
    EXPECT_EQ(Corvane::Shared::Settings::GetValueAs<qint32>(Corvane::Shared::Settings::QualityKey), 360)
        << "a pick does not change the setting";
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
}

} // namespace

TEST_F(PlayerUCTest, ALoadHidesThePictureUntilTheNewSourcePlays)
{
    SetQuality(-1);
    PlayerUC player;
    const auto* element = player.MediaPlayerElement();
    CorvaneTest::Run(player.Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_TRUE(element->IsPictureShown());

    // The load is started but not yet run to its end, so the picture must already be hidden when
    // the call returns.
    auto next = player.Load(LiveStream(QStringLiteral("beta")), QStringLiteral("beta"));
    EXPECT_FALSE(element->IsPictureShown()) << "the old channel's last frame under the new title";
    CorvaneTest::Run(std::move(next));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_TRUE(element->IsPictureShown());
}
