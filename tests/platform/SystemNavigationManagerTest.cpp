/*
 * Sends key presses and mouse clicks to real windows and checks which of them
 * SystemNavigationManager turns into a back request. The parameterized tests run each input three
 * ways: with a subscriber that handles the request, with one that doesn't, and in a window the
 * manager isn't attached to. Two counters decide the outcome, one for requests raised and one for
 * inputs that still reached the window. The manager comes from a static getter and is shared by
 * the tests, so each one has to undo its connections and attachments.
 */
#include "SystemNavigationManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace Platform;

// A window that notes the key presses and clicks that reach it.
class RecordingWindow : public QWidget {
public:
    int Keys = 0;
    int Clicks = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++Keys;
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        ++Clicks;
        event->accept();
    }
};

// Input as the window system delivers it: to the window's native window first.
void SendKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent() delivers before it returns, so the counters can be read right after the call
    // without running the event loop.
    QCoreApplication::sendEvent(window->windowHandle(), &press);
}

void SendClick(QWidget* window, Qt::MouseButton button)
{
    // Lies inside the 300 by 200 windows that the tests open.
    const QPointF local(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, local, window->mapToGlobal(local), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &press);
}

struct InputCase {
    const char* Name;
    std::function<void(QWidget*)> Send;
    // Whether the manager should see this input as a request to go back.
    bool IsBack;
    // Chooses the counter to look at: key presses when true, clicks when false.
    bool IsKey;
};

// GoogleTest finds this by its name and uses it in failure messages; without it the struct would
// be printed as raw bytes.
void PrintTo(const InputCase& input, std::ostream* out)
{
    *out << input.Name;
}

// Attaches a recording window to the shared manager and subscribes with a handler whose answer
// each test chooses through the handle field.
class BackInputTest : public ::testing::TestWithParam<InputCase> {
protected:
    void SetUp() override
    {
        window = std::make_unique<RecordingWindow>();
        window->resize(300, 200);
        window->show();
        // The native window exists only after show(), and the send functions deliver to it, so a
        // null handle must end the test here.
        ASSERT_NE(window->windowHandle(), nullptr);
        manager().Attach(window.get());
        connection = QObject::connect(&manager(), &SystemNavigationManager::BackRequested,
                                      [this](BackRequestedEventArgs& e) {
                                          // Counted whether or not the request is then handled, so
                                          // a test can tell "not asked" from "asked and declined".
                                          ++requests;
                                          e.Handled = handle;
                                      });
    }

    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is; a later
        // request would otherwise call into a destroyed object. Detaching comes while the window
        // still exists.
        QObject::disconnect(connection);
        manager().Attach(nullptr);
    }

    int Reached() const { return GetParam().IsKey ? window->Keys : window->Clicks; }

    static SystemNavigationManager& manager() { return SystemNavigationManager::GetForCurrentView(); }

    std::unique_ptr<RecordingWindow> window;
    QMetaObject::Connection connection;
    int requests = 0;
    bool handle = false;
};

// A handled back input is swallowed: one request and nothing at the window. Other inputs raise no
// request and arrive once.
TEST_P(BackInputTest, HandledBackRequestTakesTheInput)
{
    handle = true;
    GetParam().Send(window.get());
    EXPECT_EQ(requests, GetParam().IsBack ? 1 : 0);
    EXPECT_EQ(Reached(), GetParam().IsBack ? 0 : 1);
}

// A declined back input counts on both sides: one request, and still one arrival at the window.
TEST_P(BackInputTest, UnhandledBackRequestPassesTheInputOn)
{
    handle = false;
    GetParam().Send(window.get());
    EXPECT_EQ(requests, GetParam().IsBack ? 1 : 0);
    EXPECT_EQ(Reached(), 1);
}

TEST_P(BackInputTest, InputOfAnotherWindowIsNotABackRequest)
{
    // Would swallow the input if the manager reacted, so the arrival checked below shows that it
    // left this window alone.
    handle = true;
    RecordingWindow other;
    other.resize(300, 200);
    other.show();
    GetParam().Send(&other);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(GetParam().IsKey ? other.Keys : other.Clicks, 1);
}

// The negative rows sit close to the positive ones: the keypad modifier doesn't spoil Alt+Left,
// but an added Ctrl does, and Left without Alt is no back input at all.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BackInputTest,
    ::testing::Values(
        InputCase{"AltLeft", [](QWidget* w) { SendKey(w, Qt::Key_Left, Qt::AltModifier); }, true, true},
        InputCase{"AltLeftOnKeypad", [](QWidget* w) { SendKey(w, Qt::Key_Left, Qt::AltModifier | Qt::KeypadModifier); },
                  true, true},
        InputCase{"BackKey", [](QWidget* w) { SendKey(w, Qt::Key_Back, Qt::NoModifier); }, true, true},
        InputCase{"MouseBack", [](QWidget* w) { SendClick(w, Qt::BackButton); }, true, false},
        InputCase{"Left", [](QWidget* w) { SendKey(w, Qt::Key_Left, Qt::NoModifier); }, false, true},
        InputCase{"CtrlAltLeft", [](QWidget* w) { SendKey(w, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier); },
                  false, true},
        InputCase{"AltRight", [](QWidget* w) { SendKey(w, Qt::Key_Right, Qt::AltModifier); }, false, true},
        InputCase{"MouseLeft", [](QWidget* w) { SendClick(w, Qt::LeftButton); }, false, false},
        InputCase{"MouseForward", [](QWidget* w) { SendClick(w, Qt::ForwardButton); }, false, false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.Name); });

TEST(SystemNavigationManagerTest, RequestBackAsksEverySubscriberUntilOneHandles)
{
    SystemNavigationManager& manager = SystemNavigationManager::GetForCurrentView();
    // With nobody subscribed, nothing can handle the request, so the answer is false.
    EXPECT_FALSE(manager.RequestBack());

    QList<bool> seenHandled;
    auto first = QObject::connect(&manager, &SystemNavigationManager::BackRequested,
                                  [&](BackRequestedEventArgs& e) { seenHandled.append(e.Handled); });
    auto second = QObject::connect(&manager, &SystemNavigationManager::BackRequested,
                                   [&](BackRequestedEventArgs& e) { e.Handled = true; });
    auto third = QObject::connect(&manager, &SystemNavigationManager::BackRequested,
                                  [&](BackRequestedEventArgs& e) { seenHandled.append(e.Handled); });
    // One args object passes through the subscribers in the order they connected. The first notes
    // false, the second sets Handled, and the third is still called and notes true.
    EXPECT_TRUE(manager.RequestBack());
    // Later subscribers see that an earlier one handled the request.
    EXPECT_EQ(seenHandled, (QList<bool>{false, true}));
    // The handlers hold references to locals of this test, so they can't stay connected to the
    // shared manager after it ends.
    QObject::disconnect(first);
    QObject::disconnect(second);
    QObject::disconnect(third);
}

TEST(SystemNavigationManagerTest, BackButtonVisibilityIsReportedOnChange)
{
    SystemNavigationManager& manager = SystemNavigationManager::GetForCurrentView();
    // Puts the shared manager into a known state before listening, so that the first true below is
    // a real change.
    manager.SetAppViewBackButtonVisible(false);
    QList<bool> changes;
    auto connection = QObject::connect(&manager, &SystemNavigationManager::BackButtonVisibilityChanged,
                                       [&](bool visible) { changes.append(visible); });
    manager.SetAppViewBackButtonVisible(true);
    // Repeats the current value and must not be reported: three calls give only two changes.
    manager.SetAppViewBackButtonVisible(true);
    manager.SetAppViewBackButtonVisible(false);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_FALSE(manager.AppViewBackButtonVisible());
    QObject::disconnect(connection);
}

} // namespace
