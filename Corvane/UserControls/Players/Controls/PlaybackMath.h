#pragma once

#include "PlaybackSession.h"

#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

// The arithmetic of the playback controls: where a seek lands, volume steps, time labels, the
// placement of the seek preview and the sizes of the rewind and forward ripples.
namespace Corvane::PlaybackMath {

// Where a seek asked to go to `wanted` seconds lands, or nothing when it must not move:
// - a recorded video stays within 0 and its duration; with the duration unknown (0), only
//   its lower end is known, so a seek goes no further back than 0;
// - a live stream stays inside its seekable ranges (the nearest end of the nearest range);
//   without any range nothing moves.
// A wanted time that is not a number never moves.
std::optional<double> SeekTarget(double wanted, double duration, bool live, const QList<Platform::MediaTimeRange>& ranges);

// The time at `value` of a bar whose `maximum` stands for `duration`; nothing for an empty bar.
std::optional<double> TimeAt(double value, double maximum, double duration);

// The volume (0 to 1) one key step up or down from `volume`, in whole percents of 5, so that
// repeated steps reach exactly 0 and 1: up is 1 above 0.95, down is 0 below 0.05.
double VolumeUp(double volume);
double VolumeDown(double volume);

// The volume of a vertical swipe that began at `startVolume` on a surface `height` high and
// moved `dy` (down positive): half the height spans the whole range. Whole percents, 0 to 1.
double SwipeVolume(double startVolume, double dy, double height);

// "mm:ss", or "hh:mm:ss" from one hour on, the hours counted in full (25 h is "25:00:00").
QString TimeLabel(double seconds);

// The preview box's left edge on a bar `barWidth` wide for the point `value` of `maximum`: the
// box of `boxWidth` centred on that point, kept inside the bar. Nothing for an empty bar.
std::optional<int> PreviewLeft(double barWidth, double value, double maximum, double boxWidth);

// The rewind and forward ripples on controls of `size`: both are Size wide and high and sit at
// their margins, each inside its half of the controls.
struct RippleLayout {
    QSize Size;
    QMargins Rewind;
    QMargins Forward;
};
RippleLayout Ripples(QSize size);

} // namespace Corvane::PlaybackMath
