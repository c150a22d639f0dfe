// Time from releasing the seek bar of the application's player control to the first frame at
// the new position (null outputs: playback running again there), on a recorded video of the
// stand-in services on 127.0.0.1; beside it, a bare libmpv handle with the player's options
// seeking the same variant to the same positions the same way ("seek <s> absolute"). Each
// iteration jumps between a point near the start and one near the end, so every seek leaves
// what is buffered. Prints seek_ms (mean) and seek_median_ms per path (lower is better).

#include "AdaptiveMediaSource.h"
#include "BenchApp.h"
#include "Config/AppConfig.h"
#include "FirstFrameBench.h"
#include "GplData/Models/VideoNode.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "UserControls/Players/Controls/SeekBar.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlayerUC.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using namespace FirstFrameBench;

constexpr double Targets[] = { 0.6, 3.2 };

// The seek times of one path: seek_ms and seek_median_ms.
class SeekTimer : public IterationTimer {
public:
    SeekTimer() : IterationTimer("seek") {}

    void Landed() { Done(); }
    bool Wait(benchmark::State& state, bool timed) { return IterationTimer::Wait(state, "the seek did not land", timed); }
};

// One seek untimed to the far target, then the timed iterations jumping between the targets.
template <typename Seek>
void SeekBetweenTargets(benchmark::State& state, const SeekTimer& timer, const Seek& seek)
{
    if (!seek(Targets[1], false))
        return;
    int turn = 0;
    for (auto _ : state) {
        if (!seek(Targets[turn++ % 2], true))
            return;
    }
    timer.Report(state);
}

// The variant the player control opened for the video, which the bare handle opens too.
QUrl openedVariant;

void Mouse(QWidget* target, QEvent::Type type, int x)
{
    const QPointF at(x, target->height() / 2.0);
    QMouseEvent event(type, at, at, target->mapToGlobal(at), Qt::LeftButton,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void PlayerUCSeek(benchmark::State& state)
{
    SeekTimer timer;
    Corvane::PlayerUC player;
    player.resize(800, 450);
    player.show();
    auto* media = player.MediaPlayer();
    QObject::connect(media, &Platform::PlaybackSession::SeekCompleted, [&] { timer.Landed(); });
    auto video = std::make_shared<CorvaneApi::GplData::Models::VideoNode>();
    video->Id = QStringLiteral("4242");
    player.Load(video, QStringLiteral("bench"));
    if (!CorvaneFakes::WaitUntil([&] {
            return media->PlaybackState() == Platform::MediaPlaybackState::Playing && media->NaturalDuration().count() > 3;
        }, FirstFrameTimer::TimeoutMs)) {
        state.SkipWithError("the video did not play");
        return;
    }
    const auto& opened = media->Source()->Source();
    openedVariant = opened.AdaptiveSource() ? opened.AdaptiveSource()->PlaybackUri() : opened.Uri();
    auto* bar = player.PlaybackControls()->findChild<Corvane::SeekBar*>(QStringLiteral("SeekProgressSlider"));
    const auto seek = [&](double target, bool timed) {
        const int x = static_cast<int>(bar->width() * target / media->NaturalDuration().count());
        Mouse(bar, QEvent::MouseButtonPress, x);
        timer.Ask();
        Mouse(bar, QEvent::MouseButtonRelease, x);
        return timer.Wait(state, timed);
    };
    SeekBetweenTargets(state, timer, seek);
}

// libmpv with the player's options (MpvHandle), told to seek directly; its restart after the
// seek is the first frame at the new position.
void BareMpvSeek(benchmark::State& state)
{
    if (openedVariant.isEmpty()) {
        state.SkipWithError("the player's benchmark did not find the variant");
        return;
    }
    SeekTimer timer;
    MpvHandle mpv([&timer](const mpv_event& event) {
        if (event.event_id == MPV_EVENT_PLAYBACK_RESTART)
            timer.Landed();
    });
    if (!mpv.IsUp()) {
        state.SkipWithError("libmpv did not start");
        return;
    }
    const QByteArray address = openedVariant.toString(QUrl::FullyEncoded).toUtf8();
    timer.Ask();
    mpv.Command({ "loadfile", address.constData(), "replace" });
    if (!timer.Wait(state, false))
        return;
    const auto seek = [&](double target, bool timed) {
        const QByteArray seconds = QByteArray::number(target, 'f', 3);
        timer.Ask();
        mpv.Command({ "seek", seconds.constData(), "absolute" });
        return timer.Wait(state, timed);
    };
    SeekBetweenTargets(state, timer, seek);
}

BENCHMARK(PlayerUCSeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BareMpvSeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    BenchApp::OffscreenApp app(argc, argv);
    Platform::MediaPlayer::SetDefaultOutputs(NullOutputs);
    return FirstFrameBench::Run(argc, argv,
        [](Stream& made) { Corvane::Shared::AppConfig::Override(made.service.ConfigPatch()); });
}
