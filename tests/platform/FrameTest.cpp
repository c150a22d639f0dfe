/*
 * Drives a Frame through small page types and checks its history, page caching, failure reports
 * and refusals, then checks the Dispatcher and DispatcherTimer. The frame builds the pages itself,
 * so tests steer and observe them through static members, which the fixture resets before each
 * test. The dispatcher and timer tests turn the event loop by hand, with a time limit.
 */
#include "Dispatcher.h"
#include "DispatcherTimer.h"
#include "Frame.h"
#include "Page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace Platform;

// Records what each page object was told, so tests can tell instances apart.
struct Log {
    static inline QStringList Events;
};

class PlainPage : public Page {
    Q_OBJECT
public:
    PlainPage() { Log::Events << QStringLiteral("created Plain"); }
    QVariant Arrived;

protected:
    void OnNavigatedTo(const NavigationEventArgs& e) override
    {
        Arrived = e.Parameter;
        Log::Events << QStringLiteral("to Plain %1").arg(e.Parameter.toString());
    }
    void OnNavigatedFrom(const NavigationEventArgs&) override { Log::Events << QStringLiteral("from Plain"); }
};

// Logs nothing, so in tests that mix the two types the log holds PlainPage entries alone.
class CachedPage : public Page {
    Q_OBJECT
public:
    CachedPage() { SetNavigationCacheMode(NavigationCacheMode::Required); }
};

class GuardedPage : public Page {
    Q_OBJECT
public:
    // Static because the frame makes the page and the test has no instance to configure
    // beforehand.
    static inline bool Refuse = false;

protected:
    void OnNavigatingFrom(NavigatingCancelEventArgs& e) override { e.Cancel = Refuse; }
};

// Fails while being built, so there is no page for the frame to show.
class BrokenPage : public Page {
    Q_OBJECT
public:
    BrokenPage() { throw std::runtime_error("no layout"); }
};

// Fails one step later than BrokenPage: the page exists by the time its arrival handler throws.
class ThrowingArrivalPage : public Page {
    Q_OBJECT
protected:
    void OnNavigatedTo(const NavigationEventArgs&) override { throw std::runtime_error("load failed"); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Events.clear(); GuardedPage::Refuse = false; }
    Frame frame;
};

TEST_F(FrameTest, NavigatesAndGoesBackWithTheStoredParameters)
{
    QList<NavigationMode> modes;
    QObject::connect(&frame, &Frame::Navigated, [&](const NavigationEventArgs& e) { modes << e.Mode; });

    ASSERT_TRUE(frame.Navigate<PlainPage>(QStringLiteral("a")));
    ASSERT_TRUE(frame.Navigate<CachedPage>());
    ASSERT_TRUE(frame.Navigate<PlainPage>(QStringLiteral("b")));
    // Three navigations give a depth of 2, because the page on show is not counted.
    EXPECT_EQ(frame.BackStackDepth(), 2);
    EXPECT_TRUE(frame.SourcePageType().Is<PlainPage>());

    ASSERT_TRUE(frame.GoBack());
    EXPECT_TRUE(frame.SourcePageType().Is<CachedPage>());
    ASSERT_TRUE(frame.GoBack());
    auto* page = qobject_cast<PlainPage*>(frame.Content());
    ASSERT_NE(page, nullptr);
    // The value comes from the history entry, as the test passes no parameter when going back.
    EXPECT_EQ(page->Arrived.toString(), QStringLiteral("a"));
    EXPECT_FALSE(frame.CanGoBack());
    EXPECT_FALSE(frame.GoBack());
    EXPECT_TRUE(frame.CanGoForward());

    ASSERT_TRUE(frame.GoForward());
    EXPECT_TRUE(frame.SourcePageType().Is<CachedPage>());
    // Six entries for six successful moves: the GoBack that returned false raised no Navigated.
    EXPECT_EQ(modes, (QList<NavigationMode> { NavigationMode::New, NavigationMode::New, NavigationMode::New,
                                             NavigationMode::Back, NavigationMode::Back, NavigationMode::Forward }));
}

TEST_F(FrameTest, UncachedPagesAreMadeAnewAndCachedPagesKept)
{
    frame.Navigate<CachedPage>();
    Page* cached = frame.Content();
    frame.Navigate<PlainPage>(QStringLiteral("1"));
    // QPointer turns null when the page is destroyed, so it can be tested later where a raw
    // pointer would dangle.
    QPointer<Page> first = frame.Content();
    frame.Navigate<PlainPage>(QStringLiteral("2"));
    EXPECT_NE(frame.Content(), first.data());
    // Deferred deletions wait for an event loop to handle them. None runs here, so they are
    // delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a page left behind is released";

    frame.Navigate<CachedPage>();
    EXPECT_EQ(frame.Content(), cached);
    // The order is part of the check: the new page is created first, then the old one hears it is
    // left, then the new one hears it has arrived. The last "from Plain" comes from the return to
    // the cached page.
    EXPECT_EQ(Log::Events, (QStringList { "created Plain", "to Plain 1", "created Plain", "from Plain", "to Plain 2",
                                          "from Plain" }));
}

TEST_F(FrameTest, FailedNavigationIsReportedAndChangesNothing)
{
    QStringList failures;
    QObject::connect(&frame, &Frame::NavigationFailed,
                     [&](const QString& type, const QString& message) { failures << type + ": " + message; });
    frame.Navigate<PlainPage>(QStringLiteral("x"));
    Page* before = frame.Content();

    EXPECT_FALSE(frame.Navigate<BrokenPage>());
    EXPECT_EQ(frame.Content(), before);
    // Only one navigation has succeeded so far, so a depth of 0 shows that the failed one left no
    // entry behind.
    EXPECT_EQ(frame.BackStackDepth(), 0);

    // Here Navigate returns true although the handler throws; the error reaches the test only
    // through NavigationFailed.
    EXPECT_TRUE(frame.Navigate<ThrowingArrivalPage>()) << "the page is shown even though its load failed";
    EXPECT_TRUE(frame.SourcePageType().Is<ThrowingArrivalPage>());
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains("BrokenPage: no layout"));
    EXPECT_TRUE(failures[1].contains("load failed"));
}

TEST_F(FrameTest, APageCanRefuseToBeLeft)
{
    frame.Navigate<GuardedPage>();
    GuardedPage::Refuse = true;
    EXPECT_FALSE(frame.Navigate<PlainPage>());
    EXPECT_TRUE(frame.SourcePageType().Is<GuardedPage>());
    GuardedPage::Refuse = false;
    EXPECT_TRUE(frame.Navigate<PlainPage>());
}

TEST_F(FrameTest, BackStackEntriesOfATypeGoInOnePass)
{
    for (const char* p : { "1", "2", "3" }) {
        frame.Navigate<PlainPage>(QString::fromLatin1(p));
        frame.Navigate<CachedPage>();
    }
    EXPECT_EQ(frame.CountBackStackEntriesOf(PageType::Of<PlainPage>()), 3);
    EXPECT_EQ(frame.RemoveBackStackEntriesOf(PageType::Of<PlainPage>()), 3);
    // Six navigations leave five entries, plain and cached in turn, with the last cached page on
    // show. Taking out the three plain ones leaves 2.
    EXPECT_EQ(frame.BackStackDepth(), 2);
    for (const auto& entry : frame.BackStack())
        EXPECT_TRUE(entry.SourcePageType.Is<CachedPage>());
}

TEST(DispatcherTest, WorkPostedFromAnotherThreadRunsOnTheUiThreadInOrder)
{
    QList<int> order;
    bool onUiThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            Dispatcher::RunAsync([&, i] {
                order << i;
                onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
            });
    });
    // This thread is blocked until the worker ends, so RunAsync must only queue the work; waiting
    // for it to run would deadlock.
    worker.join();
    QElapsedTimer clock;
    clock.start();
    while (order.size() < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Each closure holds its own copy of i, so the list shows the order of posting.
    EXPECT_EQ(order, (QList<int> { 0, 1, 2 }));
    EXPECT_TRUE(onUiThread);

    auto* context = new QObject;
    bool ran = false;
    Dispatcher::RunAsync(context, [&] { ran = true; });
    // The context dies before the loop turns, so the work is still queued at that moment.
    delete context;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "work bound to a destroyed object is dropped";
}

TEST(DispatcherTimerTest, TicksRepeatedlyUntilStopped)
{
    DispatcherTimer timer;
    timer.SetInterval(std::chrono::milliseconds(10));
    int ticks = 0;
    QObject::connect(&timer, &DispatcherTimer::Tick, [&] {
        // Stops the timer from inside its own handler; a tick after that would push the count past
        // 3.
        if (++ticks == 3)
            timer.Stop();
    });
    timer.Start();
    EXPECT_TRUE(timer.IsEnabled());
    QElapsedTimer clock;
    clock.start();
    while (timer.IsEnabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.IsEnabled());
}

} // namespace

#include "FrameTest.moc"
