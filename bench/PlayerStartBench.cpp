// Time from asking for a live variant playlist to the first frame on screen (null outputs:
// playback running after libmpv's first playback restart), served by the stand-in playlist
// service on 127.0.0.1. MediaPlayer is measured beside a bare libmpv handle with the same
// options, so the figure shows what the player's own bookkeeping costs. Each iteration starts
// the live broadcast afresh. Prints first_frame_ms per path (lower is better).

#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TimeoutMs = 20000;

struct Stream {
    CorvaneFakes::FakeHlsService service;
    std::unique_ptr<CorvaneFakes::FakeLivePlaylist> live;
};

// Made in main, after the application object, and gone before it.
std::unique_ptr<Stream> stream;

Stream& TheStream()
{
    return *stream;
}

QUrl LiveVariant()
{
    return TheStream().live->VariantUrl(CorvaneFakes::FakeHlsService::Rungs().first());
}

void ReportFailure(benchmark::State& state, const char* what)
{
    state.SkipWithError(what);
}

void MediaPlayerFirstFrame(benchmark::State& state)
{
    const Platform::MediaPlayerOutputs outputs{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")};
    double totalMs = 0;
    for (auto _ : state) {
        TheStream().live->Restart();
        Platform::MediaPlayer player(outputs);
        std::optional<Clock::time_point> playing;
        QObject::connect(&player, &Platform::MediaPlayer::PlaybackStateChanged, [&] {
            if (!playing && player.PlaybackState() == Platform::MediaPlaybackState::Playing)
                playing = Clock::now();
        });
        const Clock::time_point asked = Clock::now();
        player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(LiveVariant())));
        if (!CorvaneFakes::WaitUntil([&] { return playing.has_value(); }, TimeoutMs)) {
            ReportFailure(state, "the player did not start playing");
            return;
        }
        const double seconds = std::chrono::duration<double>(*playing - asked).count();
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
}

// A bare handle with the player's options, its events drained on this thread the same way.
class BareMpv {
public:
    BareMpv()
    {
        std::setlocale(LC_NUMERIC, "C");
        handle_ = mpv_create();
        if (!handle_)
            return;
        const char* options[][2] = {
            {"config", "no"},
            {"resume-playback", "no"},
            {"load-scripts", "no"},
            {"ytdl", "no"},
            {"osc", "no"},
            {"input-default-bindings", "no"},
            {"input-vo-keyboard", "no"},
            {"terminal", "no"},
            {"msg-level", "all=no"},
            {"idle", "yes"},
            {"keep-open", "yes"},
            {"stop-screensaver", "no"},
            {"load-unsafe-playlists", "no"},
            {"demuxer-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto]"},
            {"vo", "null"},
            {"ao", "null"},
            {"hwdec", "no"},
        };
        for (const auto& option : options)
            mpv_set_option_string(handle_, option[0], option[1]);
        if (mpv_initialize(handle_) < 0) {
            mpv_terminate_destroy(handle_);
            handle_ = nullptr;
            return;
        }
        mpv_observe_property(handle_, 1, "core-idle", MPV_FORMAT_FLAG);
        mpv_set_wakeup_callback(
            handle_,
            [](void* context) {
                auto* self = static_cast<BareMpv*>(context);
                if (!self->posted_.exchange(true))
                    QMetaObject::invokeMethod(&self->context_, [self] { self->Drain(); }, Qt::QueuedConnection);
            },
            this);
    }

    ~BareMpv()
    {
        if (!handle_)
            return;
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }

    bool IsUp() const { return handle_ != nullptr; }

    void Load(const QByteArray& url)
    {
        const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
        mpv_command_async(handle_, 0, command);
    }

    std::optional<Clock::time_point> playing;

private:
    void Drain()
    {
        posted_ = false;
        while (true) {
            const mpv_event* event = mpv_wait_event(handle_, 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
                restarted_ = true;
            if (event->event_id == MPV_EVENT_PROPERTY_CHANGE && restarted_ && !playing) {
                const auto* property = static_cast<const mpv_event_property*>(event->data);
                if (property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) == 0)
                    playing = Clock::now();
            }
        }
    }

    // A drain still posted when this object goes is dropped with it.
    QObject context_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> posted_{false};
    bool restarted_ = false;
};

void BareMpvFirstFrame(benchmark::State& state)
{
    double totalMs = 0;
    for (auto _ : state) {
        TheStream().live->Restart();
        BareMpv mpv;
        if (!mpv.IsUp()) {
            ReportFailure(state, "libmpv did not start");
            return;
        }
        const Clock::time_point asked = Clock::now();
        mpv.Load(LiveVariant().toString(QUrl::FullyEncoded).toUtf8());
        if (!CorvaneFakes::WaitUntil([&] { return mpv.playing.has_value(); }, TimeoutMs)) {
            ReportFailure(state, "libmpv did not start playing");
            return;
        }
        const double seconds = std::chrono::duration<double>(*mpv.playing - asked).count();
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
}

BENCHMARK(MediaPlayerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BareMpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    stream = std::make_unique<Stream>();
    const QString failure = stream->service.PrepareMedia();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "cannot make the stream: %s\n", qPrintable(failure));
        return 1;
    }
    stream->live = std::make_unique<CorvaneFakes::FakeLivePlaylist>(stream->service);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stream->live.reset();
    stream.reset();
    return 0;
}
