// The segment player on an endless stand-in live stream (the recorded test stream repeated
// without a seam, a window of three one-second segments with their program dates, served on
// 127.0.0.1), with libmpv's null outputs.
//
// SegmentLatency and AdaptiveLatency: how far the frame shown lies behind the live edge, for
// the segment player and for the adaptive source the player control uses, side by side: the
// newest segment's date in the playlist against the date of the frame shown (the date of the
// first segment the player fetched, plus the time it has played since). Sampled every second
// from the third second of playback on; prints latency_median_s and latency_mean_s.
//
// SegmentSoak: the segment player's resident memory while it plays for SEGMENT_SOAK_SECONDS
// (default 600): a line every 30 s, and rss_growth_mb_per_min from the end of the first minute
// to the end (rss_start_mb, rss_end_mb beside it).

#include "AdaptiveMediaSource.h"
#include "BenchApp.h"
#include "FakeHlsService.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "MediaSource.h"
#include "MseStreamSource.h"
#include "TsLoop.h"
#include "UserControls/Players/Mse/LivePlayer.h"
#include "WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

const Platform::MediaPlayerOutputs NullOutputs{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")};

void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression rss(QStringLiteral(R"(VmRSS:\s+(\d+) kB)"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// A live broadcast without end on the stand-in media server: segment n is the recorded
// stream's segment n % 4, with time stamps that go on; it is listed once it is complete.
class EndlessLive {
public:
    static constexpr int Window = 3;

    explicit EndlessLive(CorvaneFakes::FakeHlsService& service) : service_(service)
    {
        QList<QByteArray> segments;
        const QString group = CorvaneFakes::FakeHlsService::Rungs()[1].group;
        for (int index = 0;; ++index) {
            QFile file(QDir(service.MediaDir()).filePath(QStringLiteral("%1/seg%2.ts").arg(group).arg(index, 3, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::ReadOnly))
                break;
            segments << file.readAll();
        }
        loop_ = CorvaneFakeService::TsLoop::Read(segments);
        if (!loop_)
            return;
        segmentMs_ = qRound64(loop_->PeriodSeconds() * 1000 / loop_->Count());
        // The broadcast started a window ago, so the first playlist is full.
        start_ = QDateTime::currentDateTimeUtc().addMSecs(-segmentMs_ * Window);
        service.Media().Route("GET", QStringLiteral("/endless/master.m3u8"), [this](const RecordedRequest&) {
            return FakeResponse::Text(QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\n%1\n")
                                          .arg(PlaylistUrl().toString()).toUtf8(),
                                      200, "application/vnd.apple.mpegurl");
        });
        service.Media().Route("GET", QStringLiteral("/endless/live.m3u8"),
                              [this](const RecordedRequest&) { return FakeResponse::Text(Playlist().toUtf8(), 200, "application/vnd.apple.mpegurl"); });
        service.Media().RoutePrefix("GET", QStringLiteral("/endless/seg/"), [this](const RecordedRequest& request) {
            const qint64 n = request.path.section(u'/', -1).section(u'.', 0, 0).toLongLong();
            if (!firstFetched_)
                firstFetched_ = n;
            return FakeResponse::Text(loop_->Segment(n), 200, "video/mp2t");
        });
    }

    bool IsUp() const { return loop_.has_value(); }
    QUrl PlaylistUrl() const { return Address(QStringLiteral("/endless/live.m3u8")); }
    QUrl MasterUrl() const { return Address(QStringLiteral("/endless/master.m3u8")); }

    void ForgetFetches() { firstFetched_.reset(); }
    std::optional<qint64> FirstFetched() const { return firstFetched_; }

    QDateTime DateOf(qint64 n) const { return start_.addMSecs(n * segmentMs_); }
    qint64 Newest() const { return start_.msecsTo(QDateTime::currentDateTimeUtc()) / segmentMs_ - 1; }

private:
    QUrl Address(const QString& path) const
    {
        QUrl url = service_.Media().BaseUrl();
        url.setPath(path);
        return url;
    }

    QString Playlist() const
    {
        const qint64 newest = Newest();
        QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-VERSION:3"),
                          QStringLiteral("#EXT-X-TARGETDURATION:%1").arg((segmentMs_ + 999) / 1000),
                          QStringLiteral("#EXT-X-MEDIA-SEQUENCE:%1").arg(newest - Window + 1)};
        for (qint64 n = newest - Window + 1; n <= newest; ++n)
            lines << QStringLiteral("#EXT-X-PROGRAM-DATE-TIME:%1").arg(DateOf(n).toString(Qt::ISODateWithMs))
                  << QStringLiteral("#EXTINF:%1,").arg(segmentMs_ / 1000.0, 0, 'f', 3)
                  << Address(QStringLiteral("/endless/seg/%1.ts").arg(n)).toString();
        return lines.join(u'\n') + u'\n';
    }

    CorvaneFakes::FakeHlsService& service_;
    std::optional<CorvaneFakeService::TsLoop> loop_;
    qint64 segmentMs_ = 1000;
    QDateTime start_;
    std::optional<qint64> firstFetched_;
};

std::unique_ptr<CorvaneFakes::FakeHlsService> service;
std::unique_ptr<EndlessLive> live;

int EnvSeconds(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Plays with `start` until the first frame, then samples the latency behind the live edge.
void MeasureLatency(benchmark::State& state, const std::function<bool(Platform::MediaPlayer&)>& start)
{
    const int seconds = EnvSeconds("SEGMENT_LATENCY_SECONDS", 20);
    std::vector<double> samples;
    for (auto _ : state) {
        Platform::MediaPlayer player(NullOutputs);
        live->ForgetFetches();
        if (!start(player)) {
            state.SkipWithError("the stream could not be started");
            return;
        }
        if (!CorvaneFakes::WaitUntil([&] { return player.Position().count() > 0.1; }, 20000)) {
            state.SkipWithError("no first frame");
            return;
        }
        Pause(3000);
        for (int i = 3; i < seconds; ++i) {
            const QDateTime shown = live->DateOf(*live->FirstFetched()).addMSecs(qRound64(player.Position().count() * 1000));
            samples.push_back(shown.msecsTo(live->DateOf(live->Newest())) / 1000.0);
            Pause(1000);
        }
        player.Stop();
    }
    std::sort(samples.begin(), samples.end());
    state.counters["latency_median_s"] = samples[samples.size() / 2];
    state.counters["latency_mean_s"] = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
}

std::unique_ptr<Corvane::LivePlayer> StartSegmentPlayer(Platform::MediaPlayer& player)
{
    auto driver = std::make_unique<Corvane::LivePlayer>(&player);
    QCoro::waitFor(driver->LoadMedia(live->PlaylistUrl().toString(), QStringLiteral("avc1.42C01E,mp4a.40.2")));
    if (!driver->MSE())
        return nullptr;
    player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(driver->MSE()->Uri())));
    return driver;
}

void SegmentLatency(benchmark::State& state)
{
    std::unique_ptr<Corvane::LivePlayer> driver;
    MeasureLatency(state, [&](Platform::MediaPlayer& player) { return (driver = StartSegmentPlayer(player)) != nullptr; });
}

// As the player control opens a live channel: the adaptive source of the master playlist,
// played from the live edge (no desired offset).
void AdaptiveLatency(benchmark::State& state)
{
    MeasureLatency(state, [](Platform::MediaPlayer& player) {
        const auto created = QCoro::waitFor(Platform::AdaptiveMediaSource::CreateFromUri(live->MasterUrl()));
        if (created.Status != Platform::AdaptiveMediaSourceCreationStatus::Success)
            return false;
        created.MediaSource->SetDesiredLiveOffset(Platform::AdaptiveMediaSource::Seconds(0));
        player.SetSource(Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromAdaptiveMediaSource(created.MediaSource)));
        return true;
    });
}

void SegmentSoak(benchmark::State& state)
{
    const int seconds = EnvSeconds("SEGMENT_SOAK_SECONDS", 600);
    for (auto _ : state) {
        Platform::MediaPlayer player(NullOutputs);
        std::unique_ptr<Corvane::LivePlayer> driver = StartSegmentPlayer(player);
        if (!driver || !CorvaneFakes::WaitUntil([&] { return player.Position().count() > 0.1; }, 20000)) {
            state.SkipWithError("no first frame");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const double startMb = ResidentMb();
        std::optional<double> afterWarmUpMb;
        std::optional<qint64> afterWarmUpMs;
        for (int elapsed = 30; elapsed <= seconds; elapsed += 30) {
            Pause(static_cast<int>(std::max<qint64>(0, elapsed * 1000 - clock.elapsed())));
            const double mb = ResidentMb();
            std::printf("segment player %4d s: resident %.1f MB, position %.1f s, queued %lld bytes\n", elapsed, mb,
                        player.Position().count(), static_cast<long long>(driver->MSE()->QueuedBytes()));
            std::fflush(stdout);
            if (!afterWarmUpMb && elapsed >= 60) {
                afterWarmUpMb = mb;
                afterWarmUpMs = clock.elapsed();
            }
        }
        const double endMb = ResidentMb();
        state.counters["rss_start_mb"] = startMb;
        state.counters["rss_end_mb"] = endMb;
        if (afterWarmUpMb && clock.elapsed() > *afterWarmUpMs)
            state.counters["rss_growth_mb_per_min"] = (endMb - *afterWarmUpMb) / ((clock.elapsed() - *afterWarmUpMs) / 60000.0);
        driver.reset();
        player.Stop();
    }
}

BENCHMARK(SegmentLatency)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(AdaptiveLatency)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(SegmentSoak)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    BenchApp::OffscreenApp app(argc, argv);
    service = std::make_unique<CorvaneFakes::FakeHlsService>();
    const QString failure = service->PrepareMedia();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    live = std::make_unique<EndlessLive>(*service);
    if (!live->IsUp()) {
        std::fprintf(stderr, "the recorded stream could not be looped\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    live.reset();
    service.reset();
    return 0;
}
