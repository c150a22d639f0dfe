// Time from releasing the seek bar of the application's player control to the first frame at
// the new position (null outputs: playback running again there), on a recorded video of the
// stand-in services on 127.0.0.1; beside it, a bare libmpv handle with the player's options
// seeking the same variant to the same positions the same way ("seek <s> absolute"). Each
// iteration jumps between a point near the start and one near the end, so every seek leaves
// what is buffered. Prints seek_ms (mean) and seek_median_ms per path (lower is better).

#include "AdaptiveMediaSource.h"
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
#include <QTemporaryDir>

namespace {

using namespace FirstFrameBench;

constexpr double Targets[] = { 0.6, 3.2 };

// The seek times of one path, with their mean and median.
class SeekTimer {
public:
    void Ask() { asked_ = Clock::now(), landed_.reset(); }
    void Landed()
    {
        if (!landed_)
            landed_ = Clock::now();
    }
    bool Wait(benchmark::State& state, bool timed)
    {
        if (!CorvaneFakes::WaitUntil([this] { return landed_.has_value(); }, FirstFrameTimer::TimeoutMs)) {
            state.SkipWithError("the seek did not land");
            return false;
        }
        if (timed) {
            const double seconds = std::chrono::duration<double>(*landed_ - asked_).count();
            state.SetIterationTime(seconds);
            samplesMs_.push_back(seconds * 1000);
        }
        return true;
    }
    void Report(benchmark::State& state) const
    {
        if (samplesMs_.empty())
            return;
        std::vector<double> sorted = samplesMs_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        double total = 0;
        for (const double sample : sorted)
            total += sample;
        state.counters["seek_ms"] = benchmark::Counter(total / static_cast<double>(sorted.size()));
        state.counters["seek_median_ms"] = benchmark::Counter(median);
    }

private:
    Clock::time_point asked_;
    std::optional<Clock::time_point> landed_;
    std::vector<double> samplesMs_;
};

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
    if (!seek(Targets[1], false))
        return;
    int turn = 0;
    for (auto _ : state) {
        if (!seek(Targets[turn++ % 2], true))
            return;
    }
    timer.Report(state);
}

// libmpv with the player's options, told to seek directly; its restart after the seek is the
// first frame at the new position.
class BareSeeker {
public:
    BareSeeker()
    {
        handle_ = Platform::CreateMpvCore(NullOutputs);
        if (!handle_)
            return;
        mpv_set_wakeup_callback(
            handle_,
            [](void* context) {
                auto* self = static_cast<BareSeeker*>(context);
                if (!self->posted_.exchange(true))
                    QMetaObject::invokeMethod(&self->context_, [self] { self->Drain(); }, Qt::QueuedConnection);
            },
            this);
    }
    ~BareSeeker()
    {
        if (!handle_)
            return;
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }
    BareSeeker(const BareSeeker&) = delete;
    BareSeeker& operator=(const BareSeeker&) = delete;

    bool IsUp() const { return handle_ != nullptr; }
    std::function<void()> onRestart;

    void Command(std::initializer_list<const char*> words)
    {
        std::vector<const char*> command(words);
        command.push_back(nullptr);
        mpv_command_async(handle_, 0, command.data());
    }

private:
    void Drain()
    {
        posted_ = false;
        while (true) {
            const mpv_event* event = mpv_wait_event(handle_, 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && onRestart)
                onRestart();
        }
    }

    QObject context_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> posted_ { false };
};

void BareMpvSeek(benchmark::State& state)
{
    if (openedVariant.isEmpty()) {
        state.SkipWithError("the player's benchmark did not find the variant");
        return;
    }
    SeekTimer timer;
    BareSeeker mpv;
    if (!mpv.IsUp()) {
        state.SkipWithError("libmpv did not start");
        return;
    }
    mpv.onRestart = [&] { timer.Landed(); };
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
    if (!seek(Targets[1], false))
        return;
    int turn = 0;
    for (auto _ : state) {
        if (!seek(Targets[turn++ % 2], true))
            return;
    }
    timer.Report(state);
}

BENCHMARK(PlayerUCSeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BareMpvSeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    // Widgets without a screen, settings in a folder of this run, and no desktop bus, so the
    // benchmark leaves nothing behind and shows nothing in the desktop's media controls.
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    Platform::MediaPlayer::SetDefaultOutputs(NullOutputs);
    return FirstFrameBench::Run(argc, argv,
        [](Stream& made) { Corvane::Shared::AppConfig::Override(made.service.ConfigPatch()); });
}
