#pragma once

#include <QObject>

#include <functional>

namespace Corvane {

// The short waits of the playback controls (auto-hide, the single tap, the overlays). A wait
// calls back on the thread of `context`, and never once `context` is gone. Tests hand the
// controls a clock of their own that they move by hand.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual void After(int milliseconds, QObject* context, std::function<void()> done) = 0;

    // Waits on the event loop's timers.
    static WaitClock& Real();
};

} // namespace Corvane
