/*
 * Pure selection and arithmetic with no shared state: list functions answer with an index into the
 * caller's list, and the others with computed values. An empty optional means that nothing fits,
 * so callers must test the result before using it.
 */
#include "QualityChoice.h"

#include <algorithm>

namespace Corvane::QualityChoice {

namespace {

bool IsAutoEntry(const CorvaneApi::StreamSource& variant)
{
    return variant.Height == -1;
}

bool IsVideo(const CorvaneApi::StreamSource& variant)
{
    return variant.Height > 0;
}

std::optional<qsizetype> AutoEntry(const QList<CorvaneApi::StreamSource>& variants)
{
    for (qsizetype i = 0; i < variants.size(); ++i)
        if (IsAutoEntry(variants[i]))
            return i;
    return std::nullopt;
}

} // namespace

std::optional<qsizetype> ChooseVariant(const QList<CorvaneApi::StreamSource>& variants, int quality)
{
    if (quality == Automatic)
        return AutoEntry(variants);
    std::optional<qsizetype> best;
    std::optional<qsizetype> lowest;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const auto& variant = variants[i];
        // Entries with neither a positive height nor -1 match no branch here and are passed over.
        if (!IsVideo(variant))
            continue;
        // The strict comparison keeps the first of equal heights. With 1080, 720 and 480 and a
        // setting of 900, 720 wins.
        if (variant.Height <= quality && (!best || variant.Height > variants[*best].Height))
            best = i;
        if (!lowest || variant.Height < variants[*lowest].Height)
            lowest = i;
    }
    if (best)
        return best;
    // Reached when every video is above the setting: 360 against 720 and 480 gives 480.
    if (lowest)
        return lowest;
    return AutoEntry(variants);
}

std::optional<qsizetype> ChooseClipQuality(
    const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, int quality)
{
    const qint64 limit = quality == Automatic ? ClipAutomatic : quality;
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < qualities.size(); ++i) {
        const qint64 height = qualities[i].Quality;
        if (height <= limit && (!best || height > qualities[*best].Quality))
            best = i;
    }
    return best;
}

std::optional<BitratePlan> PlanBitrates(QList<quint32> bitrates)
{
    if (bitrates.size() <= 1)
        return std::nullopt;
    std::sort(bitrates.begin(), bitrates.end());
    // Sorting makes the ends the bounds; four values give index 1, five give index 2.
    return BitratePlan{bitrates.front(), bitrates.back(), bitrates[(bitrates.size() - 1) / 2]};
}

std::optional<double> ResumeValue(double position, double duration)
{
    // The negated comparisons also turn away NaN, which fails every comparison.
    if (!(position > 60) || !(duration > 0))
        return std::nullopt;
    // A position past the duration gives a negative difference and also stores 0. At 1800 of 3600
    // seconds the result is 0.5.
    if (duration - position < 30)
        return 0.0;
    return position / duration;
}

} // namespace Corvane::QualityChoice
