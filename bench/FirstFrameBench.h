#pragma once

// What the first-frame and seek benchmarks share: the stand-in stream with its live broadcast,
// the clock of one iteration, and libmpv opening the live variant directly (the figure the
// player paths are held against). Players run with null outputs; "first frame" is playback running.
// Each path opens the stream once untimed before it is measured, so what the process pays
// only once (the first connection, the media libraries' set-up) is counted against neither,
// and each stream plays on for a moment before the next is asked (WatchAMoment).

#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "MpvCore.h"
#include "WaitUntil.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace FirstFrameBench {

using Clock = std::chrono::steady_clock;

inline const Platform::MediaPlayerOutputs NullOutputs{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")};

struct Stream {
    CorvaneFakes::FakeHlsService service;
    std::unique_ptr<CorvaneFakes::FakeLivePlaylist> live;
    // The variant the bare handle opens: the one the measured player opens.
    QUrl bareVariant;

    QUrl TopVariant() const { return live->VariantUrl(CorvaneFakes::FakeHlsService::Rungs().first()); }
};

// Made by Run, after the application object, and gone before it.
inline std::unique_ptr<Stream> stream;

// A viewer watches a moment before switching: the stream plays on, untimed, so the next open
// meets the previous stream in its steady state rather than in the burst of its own start.
inline void WatchAMoment()
{
    constexpr int WatchMs = 300;
    QEventLoop loop;
    QTimer::singleShot(WatchMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The time from a request to its outcome, per iteration, and their mean and median, reported
// as <name>_ms and <name>_median_ms.
class IterationTimer {
public:
    static constexpr int TimeoutMs = 20000;

    explicit IterationTimer(std::string name) : name_(std::move(name)) {}

    // The request goes out now.
    void Ask()
    {
        asked_ = Clock::now();
        done_.reset();
    }
    // The outcome is there (later calls of the same iteration change nothing).
    void Done()
    {
        if (!done_)
            done_ = Clock::now();
    }
    // Waits for the outcome and books the iteration's time when `timed` (a warm-up books
    // nothing); false, with the benchmark skipped for `failure`, when it did not come in time.
    bool Wait(benchmark::State& state, const char* failure, bool timed)
    {
        if (!CorvaneFakes::WaitUntil([this] { return done_.has_value(); }, TimeoutMs)) {
            state.SkipWithError(failure);
            return false;
        }
        if (timed) {
            const double seconds = std::chrono::duration<double>(*done_ - asked_).count();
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
        state.counters[name_ + "_ms"] = benchmark::Counter(total / static_cast<double>(sorted.size()));
        state.counters[name_ + "_median_ms"] = benchmark::Counter(median);
    }

private:
    std::string name_;
    Clock::time_point asked_;
    std::optional<Clock::time_point> done_;
    std::vector<double> samplesMs_;
};

// The time from asking for a stream to its first frame: first_frame_ms and first_frame_median_ms.
class FirstFrameTimer : public IterationTimer {
public:
    FirstFrameTimer() : IterationTimer("first_frame") {}

    // The first frame is shown.
    void Playing() { Done(); }
    // As IterationTimer::Wait, and the stream then plays a moment.
    bool Wait(benchmark::State& state, const char* failure, bool timed = true)
    {
        if (!IterationTimer::Wait(state, failure, timed))
            return false;
        WatchAMoment();
        return true;
    }
};

// A libmpv handle with the player's options, its events handed to `onEvent` on this thread the
// way the player drains them.
class MpvHandle {
public:
    explicit MpvHandle(std::function<void(const mpv_event&)> onEvent) : onEvent_(std::move(onEvent))
    {
        handle_ = Platform::CreateMpvCore(NullOutputs);
        if (!handle_)
            return;
        mpv_set_wakeup_callback(
            handle_,
            [](void* context) {
                auto* self = static_cast<MpvHandle*>(context);
                if (!self->posted_.exchange(true))
                    QMetaObject::invokeMethod(&self->context_, [self] { self->Drain(); }, Qt::QueuedConnection);
            },
            this);
    }

    ~MpvHandle()
    {
        if (!handle_)
            return;
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }

    MpvHandle(const MpvHandle&) = delete;
    MpvHandle& operator=(const MpvHandle&) = delete;

    bool IsUp() const { return handle_ != nullptr; }
    mpv_handle* Handle() const { return handle_; }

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
            onEvent_(*event);
        }
    }

    std::function<void(const mpv_event&)> onEvent_;
    // A drain still posted when this object goes is dropped with it.
    QObject context_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> posted_{false};
};

// A libmpv handle with the player's options; `onPlaying` runs when playback first runs after
// the first restart.
class BareMpv {
public:
    explicit BareMpv(std::function<void()> onPlaying)
        : onPlaying_(std::move(onPlaying)), mpv_([this](const mpv_event& event) { OnEvent(event); })
    {
        if (mpv_.IsUp())
            mpv_observe_property(mpv_.Handle(), 1, "core-idle", MPV_FORMAT_FLAG);
    }

    bool IsUp() const { return mpv_.IsUp(); }

    void Load(const QUrl& url)
    {
        const QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
        mpv_.Command({"loadfile", address.constData(), "replace"});
    }

private:
    void OnEvent(const mpv_event& event)
    {
        if (event.event_id == MPV_EVENT_PLAYBACK_RESTART)
            restarted_ = true;
        if (event.event_id == MPV_EVENT_PROPERTY_CHANGE && restarted_) {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) == 0)
                onPlaying_();
        }
    }

    std::function<void()> onPlaying_;
    bool restarted_ = false;
    // Last, so it goes first and no event reaches the members above once they are gone.
    MpvHandle mpv_;
};

// A fresh handle per open plays the live variant from its start; its making is not timed.
// False, with the benchmark skipped, when it did not play.
inline bool BareMpvOpen(benchmark::State& state, FirstFrameTimer& timer, bool timed)
{
    stream->live->Restart();
    BareMpv mpv([&timer] { timer.Playing(); });
    if (!mpv.IsUp()) {
        state.SkipWithError("libmpv did not start");
        return false;
    }
    timer.Ask();
    mpv.Load(stream->bareVariant);
    return timer.Wait(state, "libmpv did not start playing", timed);
}

inline void BareMpvFirstFrame(benchmark::State& state)
{
    FirstFrameTimer timer;
    if (!BareMpvOpen(state, timer, false))
        return;
    for (auto _ : state) {
        if (!BareMpvOpen(state, timer, true))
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
    stream->bareVariant = stream->TopVariant();
    if (configure)
        configure(*stream);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stream->live.reset();
    stream.reset();
    return 0;
}

} // namespace FirstFrameBench
