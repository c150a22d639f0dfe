/*
 * Runs timed callbacks from a test without real waiting. After files a callback under the clock's
 * own time, and Advance moves that time forward and runs what has come due.
 */
#pragma once

#include "UserControls/Players/Controls/WaitClock.h"

#include <QList>
#include <QPointer>

#include <algorithm>

// A clock the test moves by hand: waits end, in the order they are due, only when Advance
// passes their time.
class ManualWaitClock : public Corvane::WaitClock {
public:
    void After(int milliseconds, QObject* context, std::function<void()> done) override
    {
        waits_.push_back({ now_ + milliseconds, order_++, QPointer<QObject>(context), std::move(done) });
    }

    void Advance(qint64 milliseconds)
    {
        const qint64 until = now_ + milliseconds;
        for (;;) {
            // Waits due at the same moment run in the order they were added.
            const auto next = std::min_element(waits_.begin(), waits_.end(),
                [](const Wait& a, const Wait& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
            if (next == waits_.end() || next->due > until)
                break;
            // The wait leaves the list before its callback runs, because the callback may call
            // After and change the list. With now_ already at the due time, a 30 ms wait that
            // starts another 30 ms wait ends both within Advance(60).
            Wait wait = std::move(*next);
            waits_.erase(next);
            now_ = wait.due;
            // A wait whose context has been destroyed, or was null, is dropped without running.
            if (wait.context)
                wait.done();
        }
        now_ = until;
    }

    int Pending() const { return static_cast<int>(waits_.size()); }

private:
    struct Wait {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> done;
    };
    QList<Wait> waits_;
    qint64 now_ = 0;
    quint64 order_ = 0;
};
