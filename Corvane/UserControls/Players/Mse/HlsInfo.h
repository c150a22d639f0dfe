#pragma once

#include "HlsSegment.h"

#include <QList>
#include <QString>

namespace Corvane {

// One reading of a live media playlist.
struct HlsInfo {
    QString SourceUrl; // the playlist's address, read again for news
    int LiveOffset = 0;
    double LiveTotalSeconds = 0;
    double TargetDuration = 0; // seconds; 0 when the playlist gives none
    bool EndList = false;      // the broadcast is over: nothing follows the last segment
    QList<HlsSegment> Segments;
    QList<HlsSegment> PrefectSegments; // announced ahead of time (address only)

    bool HasPrefect() const { return !PrefectSegments.isEmpty(); }
};

} // namespace Corvane
