// Time from asking for a live variant playlist to the first frame on screen (null outputs:
// playback running after libmpv's first playback restart), served by the stand-in playlist
// service on 127.0.0.1. MediaPlayer is measured beside a bare libmpv handle with the same
// options, so the figure shows what the player's own bookkeeping costs. Each iteration starts
// the live broadcast afresh. Prints first_frame_ms (mean) and first_frame_median_ms per path
// (lower is better).

#include "FirstFrameBench.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"

#include <QCoreApplication>

namespace {

using namespace FirstFrameBench;

// A fresh player per open; false, with the benchmark skipped, when it did not play.
bool MediaPlayerOpen(benchmark::State& state, FirstFrameTimer& timer, bool timed)
{
    stream->live->Restart();
    Platform::MediaPlayer player(NullOutputs);
    QObject::connect(&player, &Platform::MediaPlayer::PlaybackStateChanged, [&] {
        if (player.PlaybackState() == Platform::MediaPlaybackState::Playing)
            timer.Playing();
    });
    timer.Ask();
    player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(stream->bareVariant)));
    return timer.Wait(state, "the player did not start playing", timed);
}

void MediaPlayerFirstFrame(benchmark::State& state)
{
    FirstFrameTimer timer;
    if (!MediaPlayerOpen(state, timer, false))
        return;
    for (auto _ : state) {
        if (!MediaPlayerOpen(state, timer, true))
            return;
    }
    timer.Report(state);
}

BENCHMARK(MediaPlayerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareMpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return FirstFrameBench::Run(argc, argv);
}
