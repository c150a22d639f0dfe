// Time from asking the application's player control for a live channel to its first frame
// (null outputs: playback running), against the stand-in services on 127.0.0.1: the access
// token, the master playlist, the variant choice and the adaptive source all count. Beside it,
// a bare libmpv handle opening the same live variant directly, so the figure shows what the
// service round trips and the player's own bookkeeping cost. Each iteration starts the live
// broadcast afresh. Prints first_frame_ms per path (lower is better).

#include "Config/AppConfig.h"
#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "GplData/Models/StreamNode.h"
#include "MediaPlayer.h"
#include "UserControls/Players/PlayerUC.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QMetaObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TimeoutMs = 20000;

struct Stream {
    CorvaneFakes::FakeHlsService service;
    std::unique_ptr<CorvaneFakes::FakeLivePlaylist> live;
};

std::unique_ptr<Stream> stream;

const CorvaneFakes::FakeHlsService::Rung& TopRung()
{
    return CorvaneFakes::FakeHlsService::Rungs().first();
}

void PlayerUCFirstFrame(benchmark::State& state)
{
    Corvane::PlayerUC player;
    auto* media = player.MediaPlayer();
    auto channel = std::make_shared<CorvaneApi::GplData::Models::StreamNode>();
    channel->Id = QStringLiteral("bench-stream");
    channel->Broadcaster = std::make_shared<CorvaneApi::GplData::Models::Broadcaster>();
    channel->Broadcaster->Login = QStringLiteral("benchchannel");
    double totalMs = 0;
    for (auto _ : state) {
        stream->live->Restart();
        std::optional<Clock::time_point> playing;
        const auto connection = QObject::connect(media, &Platform::MediaPlayer::PlaybackStateChanged, [&] {
            if (!playing && media->PlaybackState() == Platform::MediaPlaybackState::Playing)
                playing = Clock::now();
        });
        const Clock::time_point asked = Clock::now();
        player.Load(channel, QStringLiteral("benchchannel"));
        const bool started = CorvaneFakes::WaitUntil([&] { return playing.has_value(); }, TimeoutMs);
        QObject::disconnect(connection);
        if (!started) {
            state.SkipWithError("the player control did not start playing");
            return;
        }
        const double seconds = std::chrono::duration<double>(*playing - asked).count();
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
}

// A bare handle with the player's safety options, its events drained on this thread.
class BareMpv {
public:
    BareMpv()
    {
        std::setlocale(LC_NUMERIC, "C");
        handle_ = mpv_create();
        if (!handle_)
            return;
        const char* options[][2] = {
            {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"}, {"osc", "no"},
            {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"}, {"terminal", "no"},
            {"msg-level", "all=no"}, {"idle", "yes"},
            {"demuxer-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto]"},
            {"vo", "null"}, {"ao", "null"}, {"hwdec", "no"},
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

    QObject context_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> posted_{false};
    bool restarted_ = false;
};

void BareMpvFirstFrame(benchmark::State& state)
{
    double totalMs = 0;
    for (auto _ : state) {
        stream->live->Restart();
        BareMpv mpv;
        if (!mpv.IsUp()) {
            state.SkipWithError("libmpv did not start");
            return;
        }
        const Clock::time_point asked = Clock::now();
        mpv.Load(stream->live->VariantUrl(TopRung()).toString(QUrl::FullyEncoded).toUtf8());
        if (!CorvaneFakes::WaitUntil([&] { return mpv.playing.has_value(); }, TimeoutMs)) {
            state.SkipWithError("libmpv did not start playing");
            return;
        }
        const double seconds = std::chrono::duration<double>(*mpv.playing - asked).count();
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
}

BENCHMARK(PlayerUCFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BareMpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    benchmark::Initialize(&argc, argv);
    Platform::MediaPlayer::SetDefaultOutputs({QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")});
    stream = std::make_unique<Stream>();
    const QString failure = stream->service.PrepareMedia();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "cannot make the stream: %s\n", qPrintable(failure));
        return 1;
    }
    stream->live = std::make_unique<CorvaneFakes::FakeLivePlaylist>(stream->service);
    // A channel's master playlist names the live window's variants.
    stream->service.Usher().RoutePrefix("GET", QStringLiteral("/api/channel/hls/"), [](const CorvaneFakes::RecordedRequest&) {
        QString master = stream->service.LiveMasterPlaylist();
        for (const auto& rung : CorvaneFakes::FakeHlsService::Rungs())
            master.replace(stream->service.VariantUrl(rung).toString(), stream->live->VariantUrl(rung).toString());
        return CorvaneFakes::FakeResponse::Text(master.toUtf8(), 200, "application/vnd.apple.mpegurl");
    });
    Corvane::Shared::AppConfig::Override(stream->service.ConfigPatch());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stream->live.reset();
    stream.reset();
    return 0;
}
