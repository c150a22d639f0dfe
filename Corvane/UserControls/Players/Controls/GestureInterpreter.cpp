/*
 * Works as an event filter on a surface and translates its mouse and touch events into Press,
 * Move, Release and Cancel, which can also be called directly. _pressedAt marks a press under way;
 * without one, moves and releases are ignored. Crossing the drag distance turns the press into a
 * swipe until it ends, and the last tap is remembered to recognise a double tap.
 */
#include "GestureInterpreter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

namespace Corvane {

GestureInterpreter::GestureInterpreter(QObject* parent)
    : QObject(parent)
    , _doubleTapInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    , _dragDistance(QGuiApplication::styleHints()->startDragDistance())
{
}

void GestureInterpreter::Attach(QWidget* surface)
{
    // Without this attribute the widget is not sent touch events.
    surface->setAttribute(Qt::WA_AcceptTouchEvents);
    surface->installEventFilter(this);
}

void GestureInterpreter::Press(QPointF position, qint64)
{
    // The last tap is deliberately left in place, as this press may begin the second half of a
    // double tap.
    _pressedAt = position;
    _swiping = false;
    _translation = {};
}

void GestureInterpreter::Move(QPointF position, qint64)
{
    if (!_pressedAt)
        return;
    _translation = position - *_pressedAt;
    if (_swiping) {
        emit ManipulationDelta(_translation);
        return;
    }
    // With a drag distance of 10, an offset of (6, 4) can still be a tap, while (6, 5) starts a
    // swipe. Moving back does not undo it.
    if (_translation.manhattanLength() > _dragDistance) {
        _swiping = true;
        // A swipe is no tap: the next tap starts afresh.
        _lastTapAt.reset();
        emit ManipulationStarted(*_pressedAt, _translation);
    }
}

void GestureInterpreter::Release(QPointF position, qint64 time)
{
    if (!_pressedAt)
        return;
    // Counts the last stretch too: a release far from the press becomes a swipe even if no move
    // came between.
    Move(position, time);
    const bool swiped = _swiping;
    _pressedAt.reset();
    _swiping = false;
    if (swiped) {
        emit ManipulationCompleted(_translation);
        return;
    }
    // With an interval of 400 and a drag distance of 10, taps released at 1000 and 1400 pair up if
    // at most 20 apart; 1401 is too late. The first has already been sent as a tap.
    const bool second = _lastTapAt && time - _lastTapTime <= _doubleTapInterval
        && (position - *_lastTapAt).manhattanLength() <= 2 * _dragDistance;
    if (second) {
        // Makes a third quick tap a single one again.
        _lastTapAt.reset();
        emit DoubleTapped(position);
        return;
    }
    _lastTapAt = position;
    _lastTapTime = time;
    emit Tapped(position);
}

void GestureInterpreter::Cancel()
{
    const bool swiped = _swiping;
    _pressedAt.reset();
    _swiping = false;
    if (swiped)
        emit ManipulationCompleted(_translation);
}

bool GestureInterpreter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press, so it counts as a press.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton && !(mouse->buttons() & Qt::LeftButton)
            && event->type() != QEvent::MouseMove)
            return false;
        const QPointF at = mouse->position();
        const qint64 time = mouse->timestamp();
        // Moves still reach the surface afterwards, during a press as well; handled presses and
        // releases stop here.
        if (event->type() == QEvent::MouseMove)
            Move(at, time);
        else if (event->type() == QEvent::MouseButtonRelease)
            Release(at, time);
        else
            Press(at, time);
        // Moves without a press go on to the surface (the pointer's auto-hide follows them).
        return event->type() != QEvent::MouseMove;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (event->type() == QEvent::TouchCancel || touch->points().isEmpty()) {
            Cancel();
            return true;
        }
        // From the screen position: the local one is only filled in on the way to the surface.
        const QPointF global = touch->points().first().globalPosition();
        const QPointF at = watched->isWidgetType() ? static_cast<QWidget*>(watched)->mapFromGlobal(global) : global;
        const qint64 time = touch->timestamp();
        if (event->type() == QEvent::TouchBegin)
            Press(at, time);
        else if (event->type() == QEvent::TouchUpdate)
            Move(at, time);
        else
            Release(at, time);
        // Qt makes mouse events out of touches nobody accepts, which would count the same tap
        // twice.
        event->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace Corvane
