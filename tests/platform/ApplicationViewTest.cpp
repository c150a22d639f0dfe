#include "ApplicationView.h"

#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QThread>
#include <QCloseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using CorvaneFakes::WaitUntil;

namespace {

using namespace Platform;

// A main window that may refuse to close, as a window with unsaved work would.
class MainWindow : public QWidget {
public:
    bool RefuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (RefuseClose)
            event->ignore();
        else
            event->accept();
    }
};

class ApplicationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>();
        window->setGeometry(100, 100, 800, 600);
        window->show();
        view().SetWindow(window.get());
    }

    void TearDown() override
    {
        view().SetExtendViewIntoTitleBar(false);
        view().SetWindow(nullptr);
        window.reset();
    }

    static ApplicationView& view() { return ApplicationView::GetForCurrentView(); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(ApplicationViewTest, FullScreenEntersAndLeavesWithOneSignalEach)
{
    QList<bool> changes;
    auto connection = QObject::connect(&view(), &ApplicationView::FullScreenModeChanged,
                                       [&](bool on) { changes.append(on); });

    EXPECT_TRUE(view().TryEnterFullScreenMode());
    EXPECT_TRUE(view().IsFullScreenMode());
    EXPECT_TRUE(view().TryEnterFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_FALSE(view().IsFullScreenMode());
    view().ExitFullScreenMode();

    EXPECT_EQ(changes, (QList<bool>{true, false}));
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, LeavingFullScreenRestoresAMaximisedWindow)
{
    window->showMaximized();
    ASSERT_TRUE(view().TryEnterFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(window->isFullScreen());
}

TEST_F(ApplicationViewTest, FullScreenSetByTheWindowSystemIsReported)
{
    QList<bool> changes;
    auto connection = QObject::connect(&view(), &ApplicationView::FullScreenModeChanged,
                                       [&](bool on) { changes.append(on); });
    window->showFullScreen();
    EXPECT_EQ(changes, (QList<bool>{true}));
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, CompactOverlayIsASmallWindowOnTopAndComesBack)
{
    QList<ApplicationViewMode> modes;
    auto connection = QObject::connect(&view(), &ApplicationView::ViewModeChanged,
                                       [&](ApplicationViewMode mode) { modes.append(mode); });
    const QRect before = window->geometry();

    ASSERT_TRUE(view().IsViewModeSupported(ApplicationViewMode::CompactOverlay));
    EXPECT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay)));
    EXPECT_EQ(view().ViewMode(), ApplicationViewMode::CompactOverlay);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_LT(window->width(), before.width());
    EXPECT_TRUE(window->isVisible());

    EXPECT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::Default)));
    EXPECT_EQ(view().ViewMode(), ApplicationViewMode::Default);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), before.size());
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(modes, (QList<ApplicationViewMode>{ApplicationViewMode::CompactOverlay, ApplicationViewMode::Default}));
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, WithoutAWindowEveryStepAnswersFalseAndChangesNothing)
{
    view().SetWindow(nullptr);
    EXPECT_FALSE(view().TryEnterFullScreenMode());
    EXPECT_FALSE(view().IsFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_FALSE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay)));
    EXPECT_EQ(view().ViewMode(), ApplicationViewMode::Default);
    view().SetExtendViewIntoTitleBar(true);
    view().SetTitle("Corvane");
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NE(window->windowTitle(), "Corvane");
}

TEST_F(ApplicationViewTest, ClosingTheMainWindowConsolidatesTheView)
{
    int consolidated = 0;
    auto connection = QObject::connect(&view(), &ApplicationView::Consolidated, [&] { ++consolidated; });

    window->RefuseClose = true;
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(consolidated, 0);

    window->RefuseClose = false;
    window->close();
    EXPECT_TRUE(WaitUntil([&] { return consolidated > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(consolidated, 1);
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, WindowActivationIsReported)
{
    QList<bool> states;
    auto connection = QObject::connect(&view(), &ApplicationView::Activated, [&](bool active) { states.append(active); });

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window.get(), &deactivate);

    EXPECT_EQ(states, (QList<bool>{true, false}));
    QObject::disconnect(connection);
}

// The normal window keeps the desktop's frame, whatever the page draws in its own title-bar row;
// only the compact overlay may change the window's flags, and leaving it gives the frame back.
TEST_F(ApplicationViewTest, TheWindowKeepsTheDesktopFrameOutsideTheCompactOverlay)
{
    view().SetExtendViewIntoTitleBar(true);
    EXPECT_TRUE(view().ExtendViewIntoTitleBar());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(view().TitleBarInsets().Left, 0);
    EXPECT_EQ(view().TitleBarInsets().Right, 0);

    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay)));
    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::Default)));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(view().TryEnterFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace
