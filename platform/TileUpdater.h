#pragma once

#include "TileContent.h"

#include <QList>
#include <QString>

namespace Platform {

// The live tile. On this desktop it is a small stored queue of tile payloads in the local
// folder ("live-tile.json"), which the running program shows in its tray icon. The background
// task and the program are separate processes: every change takes the queue's lock file,
// reads the queue anew and replaces it in one step.
class TileUpdater {
public:
    // The most tiles the queue keeps; a further one pushes the oldest out.
    static constexpr int QueueCapacity = 7;

    // The application's tile: the stored queue, unless SetApplicationUpdater named another.
    static TileUpdater& CreateTileUpdaterForApplication();
    // Tests record the calls instead; nullptr goes back to the stored queue.
    static void SetApplicationUpdater(TileUpdater* updater);

    virtual ~TileUpdater() = default;

    // With the queue on, each update is added after the ones shown; with it off, an update
    // replaces them.
    virtual void EnableNotificationQueue(bool enable);
    virtual void Clear();
    virtual void Update(const TileContent& tile);

    // The tiles shown now, oldest first. A queue that cannot be read shows none.
    static QList<TileContent> StoredTiles();
    static QString StoredQueuePath();
};

} // namespace Platform
