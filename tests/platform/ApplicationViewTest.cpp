/*
 * Runs the one ApplicationView, which outlives the tests, against a real main window: full screen,
 * compact overlay, closing and activation. SetUp attaches a fresh window, a test calls the view or
 * acts on the window directly, and the signals collected in a local list or counter show what was
 * reported and how often. TearDown resets and detaches the view before the window is destroyed.
 * Connections capture locals by reference, so tests cut them before those locals go away.
 */
#include "ApplicationView.h"

#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QThread>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using CorvaneFakes::WaitUntil;

namespace {

using namespace Platform;

// A main window that may refuse to close, as a window with unsaved work would.
class MainWindow : public QWidget {
public:
    // Read at each close event, so a test can switch it between two attempts on the same window.
    bool RefuseClose = false;

protected:
    // QWidget::close hides the window only if the event is still accepted afterwards; ignoring it
    // keeps the window open.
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

    // The view keeps its title-bar setting from test to test, so it is reset here. Detaching comes
    // before the reset, or the view would be left with a pointer to a destroyed window.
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
    // Entering twice still answers true but must not signal again, and the second exit below is
    // silent as well: four calls, two signals.
    EXPECT_TRUE(view().TryEnterFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_FALSE(view().IsFullScreenMode());
    view().ExitFullScreenMode();

    EXPECT_EQ(changes, (QList<bool>{true, false}));
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, LeavingFullScreenRestoresAMaximisedWindow)
{
    // Leaving has to return to the state before full screen; simply showing the window normally
    // would lose the maximised state.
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
    // Goes around the view, so the signal can only come from the view watching its window. It must
    // have arrived when this call returns, as the list is checked at once.
    window->showFullScreen();
    EXPECT_EQ(changes, (QList<bool>{true}));
    QObject::disconnect(connection);
}

// The main window's widgets as a page lays them: the player between a widget under it and one
// over it.
struct PageWidgets {
    QWidget* below;
    QWidget* player;
    QWidget* above;
};

// Creation order is the stacking order, later siblings lying on top, so the player ends up between
// the other two. The window owns all three widgets.
PageWidgets LayPage(QWidget* window)
{
    auto* below = new QWidget(window);
    below->setGeometry(0, 0, 800, 600);
    auto* player = new QWidget(window);
    player->setGeometry(20, 40, 640, 360);
    auto* above = new QWidget(window);
    above->setGeometry(0, 0, 100, 30);
    // Children added to a window that is already visible stay hidden until shown themselves.
    for (QWidget* widget : {below, player, above})
        widget->show();
    return {below, player, above};
}

TEST_F(ApplicationViewTest, CompactOverlayTakesOnlyItsContentAndPutsItBack)
{
    const PageWidgets page = LayPage(window.get());
    QList<ApplicationViewMode> modes;
    auto connection = QObject::connect(&view(), &ApplicationView::ViewModeChanged,
                                       [&](ApplicationViewMode mode) { modes.append(mode); });
    // Geometry, flags and child order are noted before the overlay, to compare once it has been
    // left.
    const QRect before = window->geometry();
    const Qt::WindowFlags flags = window->windowFlags();
    const QObjectList order = window->children();

    ASSERT_TRUE(view().IsViewModeSupported(ApplicationViewMode::CompactOverlay));
    // Support for the mode is not enough: without content the call answers false, creates no
    // window and, as the list at the end shows, emits no signal.
    EXPECT_FALSE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay)))
        << "nothing to put in the compact window";
    EXPECT_EQ(view().CompactWindow(), nullptr);
    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay, page.player)));
    EXPECT_EQ(view().ViewMode(), ApplicationViewMode::CompactOverlay);
    QWidget* compact = view().CompactWindow();
    ASSERT_NE(compact, nullptr);
    EXPECT_TRUE(compact->isWindow());
    EXPECT_TRUE(compact->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 480 by 270 has the same 16:9 shape as the page's 640 by 360 player.
    EXPECT_EQ(compact->size(), QSize(480, 270));
    EXPECT_EQ(compact->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{page.player});
    EXPECT_TRUE(page.player->isVisible());
    EXPECT_EQ(page.player->size(), compact->size()) << "the player fills the compact window";
    EXPECT_FALSE(window->isVisible()) << "the main window waits hidden";
    // Staying on top is a flag of the compact window alone; the main window is hidden, not
    // altered.
    EXPECT_EQ(window->windowFlags(), flags);

    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::Default)));
    EXPECT_EQ(view().ViewMode(), ApplicationViewMode::Default);
    EXPECT_EQ(view().CompactWindow(), nullptr);
    // Changing a widget's parent in Qt hides it and puts it on top of its new siblings, so
    // position, stacking and visibility must each be restored by hand. The checks below take them
    // one by one.
    EXPECT_EQ(page.player->parentWidget(), window.get());
    EXPECT_EQ(page.player->geometry(), QRect(20, 40, 640, 360));
    EXPECT_EQ(window->children(), order) << "the player is stacked where it was";
    EXPECT_TRUE(page.player->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(window->windowFlags(), flags);

    EXPECT_EQ(modes, (QList<ApplicationViewMode>{ApplicationViewMode::CompactOverlay, ApplicationViewMode::Default}));
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, ClosingTheCompactWindowPutsThePlayerBack)
{
    const PageWidgets page = LayPage(window.get());
    // Hidden before the overlay, so the test can tell restoring the old visibility from simply
    // showing the player.
    page.player->hide();
    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay, page.player)));
    // A QPointer turns null when its widget is destroyed, where a plain pointer would dangle; the
    // wait below relies on that.
    QPointer<QWidget> compact = view().CompactWindow();
    compact->close();
    // The return may take further turns of the event loop after close, so it is awaited and not
    // checked at once.
    ASSERT_TRUE(WaitUntil([&] { return view().ViewMode() == ApplicationViewMode::Default; }));
    EXPECT_TRUE(WaitUntil([&] { return compact.isNull(); }));
    EXPECT_EQ(page.player->parentWidget(), window.get()) << "closing never takes the player away";
    // isVisibleTo asks about the player's own state relative to the window, whether or not the
    // window is on screen.
    EXPECT_FALSE(page.player->isVisibleTo(window.get())) << "a hidden player comes back hidden";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ApplicationViewTest, WithoutAWindowEveryStepAnswersFalseAndChangesNothing)
{
    // The window itself lives on, so the checks at the end can show that nothing reached it after
    // it was detached.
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
    // Gives a signal posted for later the chance to arrive, without which the zero below would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(consolidated, 0);

    window->RefuseClose = false;
    window->close();
    EXPECT_TRUE(WaitUntil([&] { return consolidated > 0; }));
    // One more turn of the event loop, so that a second signal for the same close would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(consolidated, 1);
    QObject::disconnect(connection);
}

TEST_F(ApplicationViewTest, WindowActivationIsReported)
{
    QList<bool> states;
    auto connection = QObject::connect(&view(), &ApplicationView::Activated, [&](bool active) { states.append(active); });

    // Sent straight to the window, so the test does not depend on the desktop granting focus.
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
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
    // The view remembers the wish, but the window stays framed and both insets stay zero.
    view().SetExtendViewIntoTitleBar(true);
    EXPECT_TRUE(view().ExtendViewIntoTitleBar());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(view().TitleBarInsets().Left, 0);
    EXPECT_EQ(view().TitleBarInsets().Right, 0);

    auto* player = new QWidget(window.get());
    // A round trip through the overlay and then one through full screen, since each changes how
    // the window is shown and could leave it frameless.
    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::CompactOverlay, player)));
    ASSERT_TRUE(CorvaneTest::Run(view().TryEnterViewModeAsync(ApplicationViewMode::Default)));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(view().TryEnterFullScreenMode());
    view().ExitFullScreenMode();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace
