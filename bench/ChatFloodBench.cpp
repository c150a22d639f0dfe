// A chat flood into the live chat list: the stand-in chat service sends 2,000 lines a second
// (badges, an emote and a link in each) for 30 seconds to the live chat panel's chat client. The
// panel queues the events, takes them into its list in batches (only the lines that survive
// the 100-line cap become items) and the list shows them, all offscreen at a panel's size;
// badge and emote pictures come from a stand-in image server through the shared image cache.
//
// Options (before Google Benchmark's own): --seconds=N (default 30), --rate=N lines per second
// (default 2000).
//
// Figures:
// - busy_pct: the share of wall time the UI thread spent on the CPU (its thread CPU clock over
//   the wall clock). The stand-in services run on a thread of their own, so this is the cost
//   of the client: socket reads, parsing hand-offs, the drain, layout, rendering and painting.
// - stall_ms: the longest stall of the UI thread's event loop, seen by a 5 ms heartbeat timer:
//   the largest gap between two of its ticks, less the 5 ms it asked for. stall_cpu_ms is the
//   CPU time the UI thread spent within that gap (when it is far less than stall_ms, the thread
//   was waiting for a core, not working); gap_p99_ms is the 99th percentile of the gaps.
// - shown_per_s / received_per_s: chat lines added to the list and lines received.

#include "Config/AppConfig.h"
#include "FakeChatServer.h"
#include "FakeHttpServer.h"
#include "LiveChat/LiveChatIRC.h"
#include "PngImages.h"
#include "UserControls/Chat/ChatListView.h"
#include "UserControls/Chat/LiveChat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

using CorvaneApi::LiveChat::LiveChatIRC;

int g_seconds = 30;
int g_rate = 2000;

constexpr int kPumpMs = 10;
constexpr int kHeartbeatMs = 5;

// The stand-in chat and image services, on their own thread.
class Services : public QObject {
public:
    void Start()
    {
        chat = std::make_unique<CorvaneFakes::FakeChatServer>();
        images = std::make_unique<CorvaneFakes::FakeHttpServer>();
        const QByteArray badge = CorvaneFakes::SolidPng(18, 18, QColor(0, 0, 255));
        const QByteArray emote = CorvaneFakes::SolidPng(28, 28, QColor(255, 0, 0));
        images->RoutePrefix("GET", "/badges/", [badge](const CorvaneFakes::RecordedRequest&) {
            return CorvaneFakes::FakeResponse::Text(badge, 200, "image/png");
        });
        images->RoutePrefix("GET", "/emoticons/", [emote](const CorvaneFakes::RecordedRequest&) {
            return CorvaneFakes::FakeResponse::Text(emote, 200, "image/png");
        });
        pump = new QTimer(this);
        pump->setTimerType(Qt::PreciseTimer);
        pump->setInterval(kPumpMs);
        connect(pump, &QTimer::timeout, this, &Services::Pump);
    }

    void StartFlood()
    {
        connection = chat->ConnectionOf(QStringLiteral("justinfan"));
        clock.start();
        pump->start();
    }

    void Stop()
    {
        delete pump;
        pump = nullptr;
        chat.reset();
        images.reset();
    }

    // Keeps to the rate however late the timer fires.
    void Pump()
    {
        const qint64 due = clock.elapsed() * g_rate / 1000;
        QStringList lines;
        for (; sent < due; ++sent)
            lines << Line(sent);
        if (!lines.isEmpty())
            chat->SendLines(lines, connection);
    }

    static QString Line(qint64 n)
    {
        static const QStringList badges{"subscriber/12,premium/1", "moderator/1,subscriber/3", "vip/1,bits/100",
                                        "subscriber/6"};
        static const QStringList texts{
            "Kappa that was a great play, look at https://example.com/clip/%1 again",
            "Kappa lol chat is going crazy right now www.example.org/%1",
            "Kappa gg wp everybody, vod at https://example.net/videos/%1?t=42s",
        };
        const int i = static_cast<int>(n % 997);
        return QStringLiteral("@badge-info=subscriber/14;badges=%1;color=#%2;display-name=Viewer%3;emotes=25:0-4;"
                              "id=%4-4977-403a-8a94-33c6bac34fb8;mod=0;subscriber=1;tmi-sent-ts=1700000000000;"
                              "turbo=0;user-id=%5 :viewer%3!viewer%3@viewer%3.tmi.twitch.tv PRIVMSG #flood :%6")
            .arg(badges[i % badges.size()], QString::number(0x100000 + i * 4093, 16), QString::number(i),
                 QString::number(n, 16), QString::number(1000 + i), texts[i % texts.size()].arg(n));
    }

    std::unique_ptr<CorvaneFakes::FakeChatServer> chat;
    std::unique_ptr<CorvaneFakes::FakeHttpServer> images;
    QTimer* pump = nullptr;
    QElapsedTimer clock;
    int connection = 0;
    qint64 sent = 0;
};

std::shared_ptr<CorvaneApi::Badges::v1::BadgesResponse> BadgeSets(const QUrl& root)
{
    auto sets = std::make_shared<CorvaneApi::Badges::v1::BadgesResponse>();
    for (const char* name : {"subscriber", "premium", "moderator", "vip", "bits"}) {
        auto set = std::make_shared<CorvaneApi::Badges::v1::BadgeData>();
        for (const char* version : {"1", "3", "6", "12", "100"}) {
            auto badge = std::make_shared<CorvaneApi::Badges::v1::Badge>();
            badge->ImageUrl1X = root.resolved(QUrl(QStringLiteral("/badges/%1-%2.png").arg(name, version)));
            badge->Title = QString::fromLatin1(name);
            set->Versions.insert(QString::fromLatin1(version), badge);
        }
        sets->BadgeSets.insert(QString::fromLatin1(name), set);
    }
    return sets;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ChatFlood(benchmark::State& state)
{
    QThread servicesThread;
    servicesThread.start();
    Services services;
    services.moveToThread(&servicesThread);
    QMetaObject::invokeMethod(&services, [&] { services.Start(); }, Qt::BlockingQueuedConnection);

    QUrl chatUrl;
    QUrl imageRoot;
    QMetaObject::invokeMethod(&services, [&] {
        chatUrl = services.chat->Url();
        imageRoot = services.images->BaseUrl();
    }, Qt::BlockingQueuedConnection);
    const std::string root = imageRoot.toString().toStdString();
    Corvane::Shared::AppConfig::Override({{"chat", {{"ircUrl", chatUrl.toString().toStdString()}}},
                                          {"emotes", {{"twitchImageRoot", root}, {"bttvImageRoot", root}}}});

    for (auto _ : state) {
        Corvane::LiveChat panel;
        panel.resize(340, 900);
        qint64 received = 0;
        qint64 shown = 0;
        LiveChatIRC& chat = *panel.LiveChatClient();
        QObject::connect(&chat, &LiveChatIRC::MsgReceived, [&] { ++received; });
        QObject::connect(&panel.msgs(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { shown += last - first + 1; });
        // The panel's own client joins the channel as a load would, and the panel takes its
        // messages as after a resume; its events go through the panel's queue, batches,
        // moderation and cap into its list.
        panel.SetIsActive(false);
        panel.SetIsActive(true);
        auto* view = panel.findChild<Corvane::ChatListView*>(QStringLiteral("ChatLV"));
        panel.show();
        chat.LoadBadges(BadgeSets(imageRoot), BadgeSets(imageRoot));
        auto join = chat.LoadLiveChat(QStringLiteral("flood"), QString(), std::nullopt, false);
        QCoro::waitFor(join);

        QElapsedTimer wall;
        qint64 lastTick = 0;
        double lastTickCpu = 0;
        qint64 longestGap = 0;
        double longestGapCpu = 0;
        QList<qint64> gaps;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(kHeartbeatMs);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = wall.nsecsElapsed();
            const double cpuNow = ThreadCpuSeconds();
            if (now - lastTick > longestGap) {
                longestGap = now - lastTick;
                longestGapCpu = cpuNow - lastTickCpu;
            }
            gaps.append(now - lastTick);
            lastTick = now;
            lastTickCpu = cpuNow;
        });

        QMetaObject::invokeMethod(&services, [&] { services.StartFlood(); }, Qt::BlockingQueuedConnection);
        const double cpuStart = ThreadCpuSeconds();
        lastTickCpu = cpuStart;
        wall.start();
        heartbeat.start();
        QEventLoop loop;
        QTimer::singleShot(g_seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        heartbeat.stop();
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        const double cpu = ThreadCpuSeconds() - cpuStart;
        QMetaObject::invokeMethod(&services, [&] { services.pump->stop(); }, Qt::BlockingQueuedConnection);

        state.SetIterationTime(elapsed);
        state.counters["busy_pct"] = 100.0 * cpu / elapsed;
        state.counters["stall_ms"] = static_cast<double>(longestGap) / 1e6 - kHeartbeatMs;
        state.counters["stall_cpu_ms"] = longestGapCpu * 1e3;
        std::sort(gaps.begin(), gaps.end());
        state.counters["gap_p99_ms"] = gaps.isEmpty() ? 0.0 : static_cast<double>(gaps[gaps.size() * 99 / 100]) / 1e6;
        state.counters["received_per_s"] = static_cast<double>(received) / elapsed;
        state.counters["shown_per_s"] = static_cast<double>(shown) / elapsed;
        state.counters["rows"] = view->RowCount();
    }

    QMetaObject::invokeMethod(&services, [&] { services.Stop(); }, Qt::BlockingQueuedConnection);
    servicesThread.quit();
    servicesThread.wait();
    Corvane::Shared::AppConfig::ClearOverride();
}
BENCHMARK(BM_ChatFlood)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Takes this program's own options out of the arguments.
void TakeOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--seconds="))
            g_seconds = std::max(1, arg.mid(10).toInt());
        else if (arg.startsWith("--rate="))
            g_rate = std::max(1, arg.mid(7).toInt());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv)
{
    TakeOptions(argc, argv);
    // A private home for the settings and the picture cache, and no display.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
