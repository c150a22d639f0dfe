#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>

namespace Corvane {

// The clock of the chat's short waits (the points badge, the claim wait) and of its reload
// throttles: a task delay and a monotonic "now". Tests switch it to virtual time and move it
// on by hand, so a three-second badge takes no three seconds.
class TaskClock : public QObject {
    Q_OBJECT
public:
    using Ms = std::chrono::milliseconds;

    static TaskClock& Instance();

    // Completes after `delay`, in real or virtual time.
    static QCoro::Task<> Delay(Ms delay);
    // Milliseconds on a monotonic clock (virtual while virtual time is on).
    static qint64 Now();

    // Virtual time starts at the current monotonic time; waits begun before keep real time.
    void SetVirtual(bool on);
    bool IsVirtual() const { return _virtual; }
    // Moves virtual time on by `step`, completing each wait that falls due, in order, and
    // letting the awaiting task run up to its next wait before the next one is due.
    void Advance(Ms step);

private:
    class Ticket;

    TaskClock() = default;
    Ticket* Schedule(Ms delay);

    bool _virtual = false;
    qint64 _virtualNow = 0;
    std::multimap<qint64, Ticket*> _due;
};

} // namespace Corvane
