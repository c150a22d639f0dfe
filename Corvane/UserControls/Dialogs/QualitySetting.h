#pragma once

#include <QString>

namespace Corvane {

// A playback quality preset of the settings dialog: the picture height and the frame rate the
// player chooses at most.
struct QualitySetting {
    QString Name;
    qint32 Resolution = 0;
    qint32 FPS = 0;
};

} // namespace Corvane
