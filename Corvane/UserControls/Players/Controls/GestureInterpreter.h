#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QWidget;

namespace Corvane {

// Turns the presses, moves and releases of a mouse or a finger on a surface into taps, double
// taps and swipes (manipulations). A press that moves further than the drag distance before
// its release is a swipe; otherwise its release is a tap, and a tap that follows the previous
// one within the double-tap interval, near it, is a double tap instead (never also a tap).
class GestureInterpreter : public QObject {
    Q_OBJECT
public:
    // Takes the double-tap interval and drag distance of the platform.
    explicit GestureInterpreter(QObject* parent = nullptr);

    int DoubleTapInterval() const { return _doubleTapInterval; }
    void SetDoubleTapInterval(int milliseconds) { _doubleTapInterval = milliseconds; }
    int DragDistance() const { return _dragDistance; }
    void SetDragDistance(int pixels) { _dragDistance = pixels; }

    // Feeds the mouse and touch events of `surface` (its own, not its children's) to this
    // interpreter.
    void Attach(QWidget* surface);

    // Positions are in the surface's coordinates; times in milliseconds of any one clock.
    void Press(QPointF position, qint64 time);
    void Move(QPointF position, qint64 time);
    void Release(QPointF position, qint64 time);
    // The pointer was lost (a cancelled touch): a swipe under way completes, no tap follows.
    void Cancel();

signals:
    void Tapped(QPointF position);
    void DoubleTapped(QPointF position);
    // A swipe began at `start`; `translation` is how far it has moved already.
    void ManipulationStarted(QPointF start, QPointF translation);
    // The swipe's translation from its start so far.
    void ManipulationDelta(QPointF translation);
    void ManipulationCompleted(QPointF translation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int _doubleTapInterval;
    int _dragDistance;
    std::optional<QPointF> _pressedAt;
    bool _swiping = false;
    QPointF _translation;
    // The last tap, which a quick second one near it makes a double tap.
    std::optional<QPointF> _lastTapAt;
    qint64 _lastTapTime = 0;
};

} // namespace Corvane
