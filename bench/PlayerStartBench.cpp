// Time from asking for a live variant playlist to the first frame on screen (null outputs:
// playback running after libmpv's first playback restart), served by the stand-in playlist
// service on 127.0.0.1. MediaPlayer is measured beside a bare libmpv handle with the same
// options, so the figure shows what the player's own bookkeeping costs. Each iteration starts
// the live broadcast afresh. Prints first_frame_ms per path (lower is better).

#include "FirstFrameBench.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"

#include <QCoreApplication>

namespace {

using namespace FirstFrameBench;

void MediaPlayerFirstFrame(benchmark::State& state)
{
    FirstFrameTimer timer;
    for (auto _ : state) {
        stream->live->Restart();
        Platform::MediaPlayer player(NullOutputs);
        QObject::connect(&player, &Platform::MediaPlayer::PlaybackStateChanged, [&] {
            if (player.PlaybackState() == Platform::MediaPlaybackState::Playing)
                timer.Playing();
        });
        timer.Ask();
        player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(stream->TopVariant())));
        if (!timer.Wait(state, "the player did not start playing"))
            return;
    }
    timer.Report(state);
}

BENCHMARK(MediaPlayerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BareMpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return FirstFrameBench::Run(argc, argv);
}
