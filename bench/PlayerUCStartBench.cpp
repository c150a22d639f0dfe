// Time from asking the application's player control for a live channel to its first frame
// (null outputs: playback running), against the stand-in services on 127.0.0.1: the access
// token, the master playlist, the variant choice and the adaptive source all count, and so
// does stopping the channel the control played before. Beside it, a bare libmpv handle
// opening the same live variant directly, so the figure shows what the service round trips
// and the player's own bookkeeping cost. Both open the variant the player's automatic entry
// chooses. Each iteration starts the live broadcast afresh. Prints first_frame_ms (mean) and
// first_frame_median_ms per path (lower is better).

#include "AdaptiveMediaSource.h"
#include "BenchApp.h"
#include "Config/AppConfig.h"
#include "FirstFrameBench.h"
#include "GplData/Models/StreamNode.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "UserControls/Players/PlayerUC.h"

namespace {

using namespace FirstFrameBench;

// The automatic entry starts at the middle of the variants' bitrates.
QUrl AutomaticVariant()
{
    return stream->live->VariantUrl(CorvaneFakes::FakeHlsService::Rungs()[1]);
}

QUrl OpenedVariant(const Platform::MediaPlayer& media)
{
    if (!media.Source() || !media.Source()->Source().AdaptiveSource())
        return {};
    return media.Source()->Source().AdaptiveSource()->PlaybackUri();
}

void PlayerUCFirstFrame(benchmark::State& state)
{
    FirstFrameTimer timer;
    Corvane::PlayerUC player;
    auto* media = player.MediaPlayer();
    QObject::connect(media, &Platform::MediaPlayer::PlaybackStateChanged, [&] {
        if (media->PlaybackState() == Platform::MediaPlaybackState::Playing)
            timer.Playing();
    });
    auto channel = std::make_shared<CorvaneApi::GplData::Models::StreamNode>();
    channel->Id = QStringLiteral("bench-stream");
    channel->Broadcaster = std::make_shared<CorvaneApi::GplData::Models::Broadcaster>();
    channel->Broadcaster->Login = QStringLiteral("benchchannel");
    const auto open = [&](bool timed) {
        stream->live->Restart();
        timer.Ask();
        player.Load(channel, QStringLiteral("benchchannel"));
        return timer.Wait(state, "the player control did not start playing", timed);
    };
    if (!open(false))
        return;
    if (OpenedVariant(*media) != stream->bareVariant) {
        state.SkipWithError("the player opened another variant than the bare handle does");
        return;
    }
    for (auto _ : state) {
        if (!open(true))
            return;
    }
    timer.Report(state);
}

BENCHMARK(PlayerUCFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareMpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    BenchApp::OffscreenApp app(argc, argv);
    Platform::MediaPlayer::SetDefaultOutputs(NullOutputs);
    return FirstFrameBench::Run(argc, argv, [](Stream& made) {
        made.live->ServeChannelMasters();
        Corvane::Shared::AppConfig::Override(made.service.ConfigPatch());
        made.bareVariant = AutomaticVariant();
    });
}
