/*
 * Wraps a coarse QTimer and passes its timeout on as Tick; Start on a running timer begins the
 * interval anew.
 */
#include "DispatcherTimer.h"

namespace Platform {

DispatcherTimer::DispatcherTimer(QObject* parent)
    : QObject(parent)
{
    _timer.setTimerType(Qt::CoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &DispatcherTimer::Tick);
}

void DispatcherTimer::Start()
{
    _timer.start(_interval);
}

void DispatcherTimer::Stop()
{
    _timer.stop();
}

} // namespace Platform
