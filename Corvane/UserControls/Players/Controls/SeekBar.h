#pragma once

#include <QSlider>

class QGraphicsOpacityEffect;

namespace Corvane {

// The seek bar laid over the progress bar: invisible (opacity 0) until it is hovered, pressed
// or focused. A press jumps the thumb to the pointer, so a click seeks where it lands; the
// seek itself is the owner's, on Released.
class SeekBar : public QSlider {
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);

    double Opacity() const;
    void SetOpacity(double opacity);

signals:
    // The mouse is over the bar at `x` of the bar's `width`.
    void Hovered(double x, double width);
    void HoverEnded();
    void Pressed();
    // The press ended with the thumb at `value` (of the bar's maximum).
    void Released(int value);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int ValueAt(int x) const;

    QGraphicsOpacityEffect* _opacity;
    bool _pressed = false;
};

} // namespace Corvane
