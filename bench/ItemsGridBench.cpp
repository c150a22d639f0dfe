// The item grid of the browsing pages with 10,000 live streams: appending pages of 30 items as
// incremental loading does (each item added on its own, as the paged collection adds them),
// and painting one screen of cards offscreen (the view rendered into an image). Thumbnails are
// not fetched: the items carry no image address, so every card paints its placeholder and no
// request leaves the process. Prints seconds per page appended and per frame painted.

#include "AdaptiveGridView.h"
#include "Data/ItemList.h"
#include "ImageEx.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/StreamVM.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kItems = 10000;
constexpr int kPageSize = 30;
const QSize kWindow(1280, 800);

std::shared_ptr<Corvane::StreamVM> Stream(int i)
{
    auto data = std::make_shared<CorvaneApi::Data::TwitchStream>();
    data->Id = QString::number(i);
    data->Title = QStringLiteral("Stream number %1 with a title long enough to be cut at the card's edge").arg(i);
    data->BroadcasterName = QStringLiteral("Broadcaster%1").arg(i);
    data->BroadcasterLogin = QStringLiteral("broadcaster%1").arg(i);
    data->Game = QStringLiteral("Game %1").arg(i % 50);
    data->Tags = { QStringLiteral("English"), QStringLiteral("Gaming") };
    data->IsRerun = i % 7 == 0;
    data->ViewersCount = 100000 - i;
    return std::make_shared<Corvane::StreamVM>(data);
}

// A grid shown offscreen, as a browsing page shows it.
struct Bench {
    Bench() : images(cache.path()), grid(nullptr, &images)
    {
        grid.SetDesiredWidth(280);
        grid.resize(kWindow);
        grid.show();
        QApplication::processEvents();
    }

    QTemporaryDir cache;
    Platform::ImageEx images;
    Corvane::ItemsGV grid;
};

void BM_AppendPage(benchmark::State& state)
{
    Bench bench;
    auto* list = new Corvane::ItemList;
    bench.grid.SetItemsSource(list);
    int next = 0;
    for (auto _ : state) {
        if (next >= kItems) {
            state.PauseTiming();
            list = new Corvane::ItemList;
            bench.grid.SetItemsSource(list);
            QApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
        for (int i = 0; i < kPageSize; ++i)
            list->Add(Stream(next++));
        // The view lays the new items out on its next turn of the event loop.
        QApplication::processEvents();
    }
    state.counters["s_per_page"] = benchmark::Counter(double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["items_per_page"] = kPageSize;
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State& state)
{
    Bench bench;
    QList<Corvane::ItemPtr> items;
    for (int i = 0; i < kItems; ++i)
        items.append(Stream(i));
    bench.grid.SetItemsSource(new Corvane::ItemList(items));
    QApplication::processEvents();
    Platform::AdaptiveGridView* view = bench.grid.GV();
    QWidget* viewport = view->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const int maximum = view->verticalScrollBar()->maximum();
    int step = 0;
    for (auto _ : state) {
        // A different screen each frame, spread over the whole list.
        state.PauseTiming();
        view->ScrollToVerticalOffset(int((qint64(step++) * 7919 * viewport->height()) % std::max(maximum, 1)));
        state.ResumeTiming();
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["s_per_frame"] = benchmark::Counter(double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cards_per_frame"] = view->CurrentColumns().Count
                                        * (viewport->height() / std::max(view->ItemSize().height(), 1) + 1);
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
