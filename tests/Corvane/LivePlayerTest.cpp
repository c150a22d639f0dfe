#include "UserControls/Players/Mse/LivePlayer.h"
#include "UserControls/Players/Mse/MseSrcBufferManager.h"

#include "HlsStreamSuite.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "MediaSource.h"
#include "MseStreamSource.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QStringList>

#include <gtest/gtest.h>

using Corvane::LivePlayer;
using Platform::MediaPlayer;

namespace {

class SegmentPlayer : public HlsStreamSuite {
protected:
    static Platform::MediaPlayerOutputs NullOutputs() { return {QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")}; }

    // The segments the media server was asked for, in order.
    static QStringList SegmentRequests()
    {
        // Paths that do not end in .ts are skipped, so playlist reads stay out, and the rest are
        // cut to their last part: /live/x/seg000.ts becomes seg000.ts. Repeated requests stay in
        // the list, so a segment fetched twice would show up in a comparison.
        QStringList paths;
        for (const auto& request : Service().Media().Requests())
            if (request.path.endsWith(QLatin1String(".ts")))
                paths << request.path.section(u'/', -1);
        return paths;
    }
};

// The stand-in broadcast slides over the four recorded segments and then ends with an end list.
TEST_F(SegmentPlayer, PlaysALiveBroadcastToItsFirstFrameAndToItsEnd)
{
    MediaPlayer player(NullOutputs());
    int ended = 0;
    QStringList failures;
    QObject::connect(&player, &MediaPlayer::MediaEnded, [&] { ++ended; });
    QObject::connect(&player, &MediaPlayer::MediaFailed, [&](const QString& message) { failures << message; });
    LivePlayer live(&player);
    CorvaneTest::Run(live.LoadMedia(Live().VariantUrl(Rung(1)).toString(), QStringLiteral("avc1.42C01E,mp4a.40.2")));
    ASSERT_NE(live.MSE(), nullptr);

    player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(live.MSE()->Uri())));
    // A position past 0.2 shows that media is moving, which the playback state alone would not;
    // the collected failures explain a timeout.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return player.Position().count() > 0.2; }, 20000))
        << failures.join(u'\n').toStdString();
    EXPECT_EQ(player.PlaybackState(), Platform::MediaPlaybackState::Playing);

    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return ended == 1; }, 30000)) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(live.Feeder()->IsEndOfStream());
    EXPECT_EQ(SegmentRequests(), (QStringList{"seg000.ts", "seg001.ts", "seg002.ts", "seg003.ts"}));
}

TEST_F(SegmentPlayer, APlaylistThatCannotBeReadMakesNoSource)
{
    MediaPlayer player(NullOutputs());
    LivePlayer live(&player);
    QUrl missing = Service().Media().BaseUrl();
    missing.setPath(QStringLiteral("/live/none.m3u8"));
    CorvaneTest::Run(live.LoadMedia(missing.toString(), QString()));
    EXPECT_EQ(live.MSE(), nullptr);
}

// Stopping in the middle leaves no read waiting and nothing running.
TEST_F(SegmentPlayer, StopsCleanlyWhilePlaying)
{
    MediaPlayer player(NullOutputs());
    // Held by pointer so that the test can destroy it while the player it was given still exists.
    auto live = std::make_unique<LivePlayer>(&player);
    CorvaneTest::Run(live->LoadMedia(Live().VariantUrl(Rung(1)).toString(), QString()));
    ASSERT_NE(live->MSE(), nullptr);
    player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(live->MSE()->Uri())));
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return player.Position().count() > 0.2; }, 20000));
    live.reset();
    player.Stop();
    // A request already on its way when playback stopped may still arrive; none starts later.
    CorvaneFakes::WaitUntil([] { return false; }, 500);
    // Taken after the 500 ms pause, so a change during the next 1500 ms can only come from a
    // request that arrived after playback had settled.
    const int requests = Service().Media().Requests().size();
    CorvaneFakes::WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(Service().Media().Requests().size(), requests);
}

} // namespace
