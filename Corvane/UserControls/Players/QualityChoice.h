#pragma once

#include "GplData/Models/ClipNode.h"
#include "StreamSource.h"

#include <QList>

#include <optional>

// Which master-playlist variant plays for the viewer's quality setting, and the bitrate bounds
// an adaptive source gets.
namespace Corvane::QualityChoice {

// The quality setting that stands for the automatic entry.
inline constexpr int Automatic = -1;

// The index of the variant to play for the quality setting `quality` (a height in pixels, or
// Automatic):
// - Automatic picks the automatic entry (height -1);
// - otherwise the video variant with the greatest height not above the setting, the first in
//   the list among equal heights; a setting below every video variant picks the lowest video
//   variant. Audio-only variants (no height) are never picked for a video setting;
// - without any video variant, the automatic entry.
// nullopt when nothing fits (an empty list, or no automatic entry where one is needed).
std::optional<qsizetype> ChooseVariant(const QList<CorvaneApi::StreamSource>& variants, int quality);

// The height a clip plays at under the automatic setting: clips have no automatic rendition.
inline constexpr int ClipAutomatic = 720;

// The index of the clip rendition to play for the quality setting `quality` (Automatic counts
// as ClipAutomatic): the greatest height not above the setting, the first in the list among
// equal heights. nullopt when every rendition is above the setting.
std::optional<qsizetype> ChooseClipQuality(
    const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, int quality);

// What an adaptive source with these bitrates (any order) is given: with more than one value,
// the bounds and the middle value (the lower middle for an even count) as the initial bitrate.
struct BitratePlan {
    quint32 Min = 0;
    quint32 Max = 0;
    quint32 Initial = 0;
};
std::optional<BitratePlan> PlanBitrates(QList<quint32> bitrates);

// The resume value stored for a recorded video at `position` of `duration` seconds: nothing in
// the first minute, 0 within 30 s of the end, else the fraction reached.
std::optional<double> ResumeValue(double position, double duration);

} // namespace Corvane::QualityChoice
