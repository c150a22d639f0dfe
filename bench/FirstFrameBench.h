#pragma once

// What the first-frame benchmarks share: the stand-in stream with its live broadcast, the
// clock of one iteration, and libmpv opening the live variant directly (the figure the player
// paths are held against). Players run with null outputs; "first frame" is playback running.

#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "MpvCore.h"
#include "WaitUntil.h"

#include <QMetaObject>
#include <QObject>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace FirstFrameBench {

using Clock = std::chrono::steady_clock;

inline const Platform::MediaPlayerOutputs NullOutputs{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")};

struct Stream {
    CorvaneFakes::FakeHlsService service;
    std::unique_ptr<CorvaneFakes::FakeLivePlaylist> live;

    QUrl TopVariant() const { return live->VariantUrl(CorvaneFakes::FakeHlsService::Rungs().first()); }
};

// Made by Run, after the application object, and gone before it.
inline std::unique_ptr<Stream> stream;

// The time from asking for a stream to its first frame, per iteration, and their mean.
class FirstFrameTimer {
public:
    static constexpr int TimeoutMs = 20000;

    // The request goes out now.
    void Ask()
    {
        asked_ = Clock::now();
        playing_.reset();
    }
    // The first frame is shown (later calls of the same iteration change nothing).
    void Playing()
    {
        if (!playing_)
            playing_ = Clock::now();
    }
    // Waits for the first frame and books the iteration's time; false, with the benchmark
    // skipped for `failure`, when none came in time.
    bool Wait(benchmark::State& state, const char* failure)
    {
        if (!CorvaneFakes::WaitUntil([this] { return playing_.has_value(); }, TimeoutMs)) {
            state.SkipWithError(failure);
            return false;
        }
        const double seconds = std::chrono::duration<double>(*playing_ - asked_).count();
        state.SetIterationTime(seconds);
        totalMs_ += seconds * 1000;
        return true;
    }
    void Report(benchmark::State& state) const
    {
        if (state.iterations() > 0)
            state.counters["first_frame_ms"] = benchmark::Counter(totalMs_ / static_cast<double>(state.iterations()));
    }

private:
    Clock::time_point asked_;
    std::optional<Clock::time_point> playing_;
    double totalMs_ = 0;
};

// A libmpv handle with the player's options, its events drained on this thread the way the
// player drains them; `onPlaying` runs when playback first runs after the first restart.
class BareMpv {
public:
    explicit BareMpv(std::function<void()> onPlaying) : onPlaying_(std::move(onPlaying))
    {
        handle_ = Platform::CreateMpvCore(NullOutputs);
        if (!handle_)
            return;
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

    BareMpv(const BareMpv&) = delete;
    BareMpv& operator=(const BareMpv&) = delete;

    bool IsUp() const { return handle_ != nullptr; }

    void Load(const QUrl& url)
    {
        const QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
        const char* command[] = {"loadfile", address.constData(), "replace", nullptr};
        mpv_command_async(handle_, 0, command);
    }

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
            if (event->event_id == MPV_EVENT_PROPERTY_CHANGE && restarted_) {
                const auto* property = static_cast<const mpv_event_property*>(event->data);
                if (property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) == 0)
                    onPlaying_();
            }
        }
    }

    std::function<void()> onPlaying_;
    // A drain still posted when this object goes is dropped with it.
    QObject context_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> posted_{false};
    bool restarted_ = false;
};

// A fresh handle per iteration opens the live variant; its making is not timed.
inline void BareMpvFirstFrame(benchmark::State& state)
{
    FirstFrameTimer timer;
    for (auto _ : state) {
        stream->live->Restart();
        BareMpv mpv([&timer] { timer.Playing(); });
        if (!mpv.IsUp()) {
            state.SkipWithError("libmpv did not start");
            return;
        }
        timer.Ask();
        mpv.Load(stream->TopVariant());
        if (!timer.Wait(state, "libmpv did not start playing"))
            return;
    }
    timer.Report(state);
}

// Makes the stream (`configure` finishes its set-up), runs the benchmarks and takes the stream
// down again; call it once the application object is made.
inline int Run(int argc, char** argv, const std::function<void(Stream&)>& configure = {})
{
    benchmark::Initialize(&argc, argv);
    stream = std::make_unique<Stream>();
    const QString failure = stream->service.PrepareMedia();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "cannot make the stream: %s\n", qPrintable(failure));
        stream.reset();
        return 1;
    }
    stream->live = std::make_unique<CorvaneFakes::FakeLivePlaylist>(stream->service);
    if (configure)
        configure(*stream);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stream->live.reset();
    stream.reset();
    return 0;
}

} // namespace FirstFrameBench
