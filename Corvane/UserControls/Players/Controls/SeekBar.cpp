/*
 * Turns a slider's mouse and focus events into hover, press and release signals, and fades the bar
 * through an opacity effect. Since the bar is made transparent rather than hidden, it still gets
 * the pointer that brings it back. A left press holds _pressed until the matching release;
 * meanwhile moves send no hover signal, and leaving the bar or losing focus does not fade it.
 */
#include "SeekBar.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace Corvane {

SeekBar::SeekBar(QWidget* parent) : QSlider(Qt::Horizontal, parent), _opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("SeekProgressSlider"));
    setMouseTracking(true);
    _opacity->setOpacity(0);
    setGraphicsEffect(_opacity);
}

double SeekBar::Opacity() const
{
    return _opacity->opacity();
}

void SeekBar::SetOpacity(double opacity)
{
    _opacity->setOpacity(opacity);
}

// Half the handle is taken off so that the handle's centre meets the pointer. On a bar 212 wide
// with a handle of 12 and values 0 to 1000, x 106 is 100 of a span of 200, so 500.
int SeekBar::ValueAt(int x) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = std::max(1, width() - handle.width());
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x - handle.width() / 2, span);
}

void SeekBar::enterEvent(QEnterEvent* event)
{
    SetOpacity(1);
    emit Hovered(event->position().x(), width());
    QSlider::enterEvent(event);
}

void SeekBar::leaveEvent(QEvent* event)
{
    if (!_pressed && !hasFocus())
        SetOpacity(0);
    emit HoverEnded();
    QSlider::leaveEvent(event);
}

void SeekBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!_pressed)
        emit Hovered(event->position().x(), width());
    QSlider::mouseMoveEvent(event);
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        SetOpacity(1);
        // The thumb comes to the pointer first, so the base class starts dragging it from there.
        setValue(ValueAt(static_cast<int>(event->position().x())));
        emit Pressed();
    }
    QSlider::mousePressEvent(event);
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class ends its drag first, so value() below is where the thumb finally stands.
    QSlider::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !_pressed)
        return;
    _pressed = false;
    SetOpacity(0);
    emit Released(value());
}

void SeekBar::focusInEvent(QFocusEvent* event)
{
    SetOpacity(1);
    QSlider::focusInEvent(event);
}

void SeekBar::focusOutEvent(QFocusEvent* event)
{
    if (!_pressed)
        SetOpacity(0);
    QSlider::focusOutEvent(event);
}

} // namespace Corvane
