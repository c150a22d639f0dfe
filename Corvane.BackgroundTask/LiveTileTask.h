#pragma once

#include "BackgroundTaskInstance.h"

#include <qcoro/qcorotask.h>

namespace Corvane::BackgroundTask {

// The 15-minute background task: refreshes the live tile with the followed channels that are
// live (tile switch on, not on a console), and, with the toast switch on, announces the first
// followed live channel unless it was the last one announced and each unread on-site
// notification not announced before. Both switches off: nothing is asked of the service.
class LiveTileTask {
public:
    // The task's entry; the run completes the instance's deferral when it ends. A machine whose
    // network is reported down skips the run.
    static void Run(Platform::BackgroundTaskInstance& taskInstance);

    // One complete run. Never fails: any failure ends the run at that step, and what was done
    // before it stays done.
    static QCoro::Task<> UpdateTile();

    // The most tiles one run sends.
    static constexpr int MaxTiles = 7;
    // The notifications one run looks at, newest first.
    static constexpr int NotificationPage = 10;
};

} // namespace Corvane::BackgroundTask
