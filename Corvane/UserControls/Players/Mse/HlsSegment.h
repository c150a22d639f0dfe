#pragma once

#include <QDateTime>
#include <QString>

namespace Corvane {

// One segment of a live media playlist.
struct HlsSegment {
    QDateTime StartTime; // its program date-time; invalid when the playlist gives none
    QString SourceUrl;   // absolute
    double Duration = 0; // seconds; 0 when the playlist gives none
    qint64 Sequence = 0; // its media sequence number
    QString InitUrl;     // the initialisation section it needs, empty for none
};

} // namespace Corvane
