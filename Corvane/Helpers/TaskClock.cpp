/*
 * Each Delay is a one-shot ticket, and the waiting coroutine resumes on its Fired signal. In real
 * time a QTimer fires the ticket; in virtual time it lies in a map sorted by due time until
 * Advance, or the switch back to real time, fires it.
 */
#include "Helpers/TaskClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace Corvane {

// One pending wait: fires once, then goes.
class TaskClock::Ticket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Fire()
    {
        emit Fired();
        deleteLater();
    }
signals:
    void Fired();
};

namespace {

qint64 RealNow()
{
    // Starts at the first call, so values are useful only as differences.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

TaskClock& TaskClock::Instance()
{
    static TaskClock clock;
    return clock;
}

qint64 TaskClock::Now()
{
    const TaskClock& clock = Instance();
    return clock._virtual ? clock._virtualNow : RealNow();
}

TaskClock::Ticket* TaskClock::Schedule(Ms delay)
{
    auto* ticket = new Ticket(this);
    if (_virtual) {
        // A negative delay counts as zero, so no ticket is due before the current virtual time.
        _due.emplace(_virtualNow + std::max<qint64>(0, delay.count()), ticket);
    } else {
        QPointer<Ticket> guard(ticket);
        QTimer::singleShot(delay, ticket, [guard] {
            if (guard)
                guard->Fire();
        });
    }
    return ticket;
}

QCoro::Task<> TaskClock::Delay(Ms delay)
{
    Ticket* ticket = Instance().Schedule(delay);
    co_await qCoro(ticket, &Ticket::Fired);
}

void TaskClock::SetVirtual(bool on)
{
    if (_virtual == on)
        return;
    _virtual = on;
    _virtualNow = RealNow();
    // Waits still pending in virtual time end now rather than never.
    while (!on && !_due.empty()) {
        Ticket* ticket = _due.begin()->second;
        _due.erase(_due.begin());
        ticket->Fire();
    }
    // The awaiting tasks resume through queued calls: now, so none is left parked.
    if (!on)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TaskClock::Advance(Ms step)
{
    const qint64 target = _virtualNow + step.count();
    while (!_due.empty() && _due.begin()->first <= target) {
        const auto next = _due.begin();
        // The clock stands at the ticket's due time while its task runs: a 100 ms wait begun at
        // 500 is due at 600 and still fires in this call if the target reaches it.
        _virtualNow = next->first;
        Ticket* ticket = next->second;
        _due.erase(next);
        ticket->Fire();
        // The awaiting task resumes through a queued call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    _virtualNow = target;
}

} // namespace Corvane

#include "TaskClock.moc"
