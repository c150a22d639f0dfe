/*
 * Drives the gesture interpreter in two ways: with scripted press, move and release steps, then
 * with mouse and touch events sent to a widget it is attached to. Interpret plays a script into a
 * new interpreter and returns a tally of the signals, which the table test compares case by case.
 * Every scripted step carries its own time, so the double tap cases need no waiting and do not
 * depend on the speed of the machine.
 */
#include "UserControls/Players/Controls/GestureInterpreter.h"
#include "WidgetInput.h"

#include <QTouchEvent>

#include <gtest/gtest.h>

namespace {

using Corvane::GestureInterpreter;

// One input step: press, move or release at a point and time.
struct Step {
    // Interpret treats every character other than 'p' and 'm' as a release.
    char kind; // 'p', 'm', 'r'
    QPointF at;
    qint64 time;
};

// Tally of one script's signals. The translation is the last one that a started, delta or
// completed signal reported, and it stays (0, 0) when no manipulation begins.
struct Seen {
    int taps = 0;
    int doubleTaps = 0;
    int started = 0;
    int completed = 0;
    QPointF translation;
};

Seen Interpret(const QList<Step>& steps)
{
    GestureInterpreter gestures;
    // Both thresholds are fixed here because the numbers in the case table depend on them. The
    // wobble of (4, 3) is 5 long and stays under 10, while the first swipe move of (30, 2) goes
    // past it.
    gestures.SetDoubleTapInterval(400);
    gestures.SetDragDistance(10);
    Seen seen;
    QObject::connect(&gestures, &GestureInterpreter::Tapped, [&] { ++seen.taps; });
    QObject::connect(&gestures, &GestureInterpreter::DoubleTapped, [&] { ++seen.doubleTaps; });
    QObject::connect(&gestures, &GestureInterpreter::ManipulationStarted, [&](QPointF, QPointF t) {
        ++seen.started;
        seen.translation = t;
    });
    QObject::connect(&gestures, &GestureInterpreter::ManipulationDelta, [&](QPointF t) { seen.translation = t; });
    QObject::connect(&gestures, &GestureInterpreter::ManipulationCompleted, [&](QPointF t) {
        ++seen.completed;
        seen.translation = t;
    });
    for (const Step& step : steps) {
        if (step.kind == 'p')
            gestures.Press(step.at, step.time);
        else if (step.kind == 'm')
            gestures.Move(step.at, step.time);
        else
            gestures.Release(step.at, step.time);
    }
    return seen;
}

TEST(GestureInterpreterTest, TapsDoubleTapsAndSwipes)
{
    struct Case {
        const char* name;
        QList<Step> steps;
        int taps;
        int doubleTaps;
        // Compared with both the started and the completed count, so a swipe that starts without
        // completing, or completes twice, fails.
        int swipes;
        QPointF translation;
    };
    const QPointF a(100, 100);
    // Some cases depend on what came before. Three taps pressed at 0, 150 and 300 all lie within
    // 400 of each other, yet give two taps and one double tap: the double tap uses up its pair,
    // and the third press begins anew. In the swipe case the last press comes 100 after the first
    // and at the same point, so only the swipe between them keeps it from being a double tap.
    const QList<Case> cases {
        { "one tap", { { 'p', a, 0 }, { 'r', a, 50 } }, 1, 0, 0, {} },
        { "a wobble within the drag distance is still a tap",
            { { 'p', a, 0 }, { 'm', a + QPointF(4, 3), 20 }, { 'r', a + QPointF(4, 3), 50 } }, 1, 0, 0, {} },
        { "two quick taps: a tap, then a double tap and no second tap",
            { { 'p', a, 0 }, { 'r', a, 50 }, { 'p', a, 200 }, { 'r', a, 250 } }, 1, 1, 0, {} },
        { "two slow taps are two taps",
            { { 'p', a, 0 }, { 'r', a, 50 }, { 'p', a, 600 }, { 'r', a, 650 } }, 2, 0, 0, {} },
        { "two quick taps far apart are two taps",
            { { 'p', a, 0 }, { 'r', a, 50 }, { 'p', a + QPointF(200, 0), 150 }, { 'r', a + QPointF(200, 0), 200 } }, 2, 0, 0,
            {} },
        { "three quick taps: tap, double tap, tap",
            { { 'p', a, 0 }, { 'r', a, 50 }, { 'p', a, 150 }, { 'r', a, 200 }, { 'p', a, 300 }, { 'r', a, 350 } }, 2, 1,
            0, {} },
        { "a swipe, with its translation from the press",
            { { 'p', a, 0 }, { 'm', a + QPointF(30, 2), 20 }, { 'm', a + QPointF(500, -10), 40 },
                { 'r', a + QPointF(500, -10), 60 } },
            0, 0, 1, QPointF(500, -10) },
        { "a tap right after a swipe is a single tap",
            { { 'p', a, 0 }, { 'r', a, 20 }, { 'p', a, 40 }, { 'm', a + QPointF(0, 80), 60 }, { 'r', a + QPointF(0, 80), 80 },
                { 'p', a, 100 }, { 'r', a, 120 } },
            2, 0, 1, QPointF(0, 80) },
        { "a move without a press does nothing", { { 'm', a, 0 }, { 'r', a, 10 } }, 0, 0, 0, {} },
    };
    for (const Case& c : cases) {
        const Seen seen = Interpret(c.steps);
        EXPECT_EQ(seen.taps, c.taps) << c.name;
        EXPECT_EQ(seen.doubleTaps, c.doubleTaps) << c.name;
        EXPECT_EQ(seen.started, c.swipes) << c.name;
        EXPECT_EQ(seen.completed, c.swipes) << c.name;
        EXPECT_EQ(seen.translation, c.translation) << c.name;
    }
}

TEST(GestureInterpreterTest, MouseAndTouchOfTheSurfaceFeedIt)
{
    QWidget surface;
    surface.resize(400, 200);
    // Declared after the surface and so destroyed before it, which keeps the attached widget alive
    // for the interpreter's whole life.
    GestureInterpreter gestures;
    gestures.Attach(&surface);
    int taps = 0;
    QList<QPointF> swipes;
    QObject::connect(&gestures, &GestureInterpreter::Tapped, [&] { ++taps; });
    QObject::connect(&gestures, &GestureInterpreter::ManipulationCompleted, [&](QPointF t) { swipes << t; });

    WidgetInput::Click(&surface, QPoint(50, 50));
    EXPECT_EQ(taps, 1) << "a mouse click";

    QPointingDevice touchScreen(QStringLiteral("touch"), 1, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    // Point id 1 is the same in all three events, which makes them one finger's path. sendEvent
    // delivers at once, so the signals have already run when the lambda returns.
    const auto touch = [&](QEvent::Type type, QPointF at, QEventPoint::State state) {
        QEventPoint point(1, state, at, surface.mapToGlobal(at));
        QTouchEvent event(type, &touchScreen, Qt::NoModifier, { point });
        QApplication::sendEvent(&surface, &event);
    };
    touch(QEvent::TouchBegin, QPointF(50, 150), QEventPoint::State::Pressed);
    touch(QEvent::TouchUpdate, QPointF(50, 60), QEventPoint::State::Updated);
    touch(QEvent::TouchEnd, QPointF(50, 60), QEventPoint::State::Released);
    // An assertion that stops the test, because first() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(swipes.size(), 1) << "a finger's swipe";
    // The finger goes from y 150 to y 60 at the same x, so the translation is 60 - 150 = -90,
    // measured from the press.
    EXPECT_EQ(swipes.first(), QPointF(0, -90));
    // The counter runs on from the mouse click above, so 1 means that the touch added nothing.
    EXPECT_EQ(taps, 1) << "and no tap";
}

} // namespace
