/*
 * Backs the wait interface with single-shot Qt timers, through one instance built on first use and
 * shared from then on.
 */
#include "WaitClock.h"

#include <QTimer>

namespace Corvane {

namespace {

class TimerClock : public WaitClock {
public:
    void After(int milliseconds, QObject* context, std::function<void()> done) override
    {
        QTimer::singleShot(milliseconds, context, std::move(done));
    }
};

} // namespace

WaitClock& WaitClock::Real()
{
    static TimerClock clock;
    return clock;
}

} // namespace Corvane
