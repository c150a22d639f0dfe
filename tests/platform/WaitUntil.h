#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Turns the event loop until `done` holds or `milliseconds` have passed; returns `done()`.
template <class Predicate>
bool WaitUntil(Predicate done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}
