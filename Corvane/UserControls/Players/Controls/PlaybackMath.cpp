/*
 * Does the arithmetic behind seeking, volume, time labels and overlay positions. The functions
 * keep no state and do not call the player; an empty result means there is no usable answer.
 */
#include "PlaybackMath.h"

#include <algorithm>
#include <cmath>

namespace Corvane::PlaybackMath {

std::optional<double> SeekTarget(double wanted, double duration, bool live, const QList<Platform::MediaTimeRange>& ranges)
{
    if (!std::isfinite(wanted))
        return std::nullopt;
    if (!live) {
        // With an unknown or zero duration only the lower bound holds.
        if (std::isfinite(duration) && duration > 0)
            return std::clamp(wanted, 0.0, duration);
        return std::max(wanted, 0.0);
    }
    std::optional<double> best;
    double bestDistance = 0;
    for (const auto& range : ranges) {
        const double start = range.Start.count();
        const double end = range.End.count();
        if (!std::isfinite(start) || !std::isfinite(end) || end < start)
            continue;
        const double landed = std::clamp(wanted, start, end);
        const double distance = std::abs(landed - wanted);
        // For ranges 0–10 and 20–30, a wanted 13 lands on 10. On a tie, as with 15, the earlier
        // entry stays. Without a usable range the result is empty.
        if (!best || distance < bestDistance) {
            best = landed;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<double> TimeAt(double value, double maximum, double duration)
{
    // Written as a negation so that NaN is rejected too. A value of 250 out of 1000 with a
    // duration of 120 gives 30.
    if (!(maximum > 0) || !std::isfinite(value) || !std::isfinite(duration))
        return std::nullopt;
    return value * duration / maximum;
}

namespace {

int Percent(double volume)
{
    // Rounding matters: 0.29 * 100 comes out just below 29, and truncating would lose a step.
    return std::isfinite(volume) ? static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)) : 0;
}

} // namespace

double VolumeUp(double volume)
{
    const int percent = Percent(volume);
    // 0.42 becomes 0.47; 0.97 goes to 1.0 instead of past it.
    return percent > 95 ? 1.0 : (percent + 5) / 100.0;
}

double VolumeDown(double volume)
{
    const int percent = Percent(volume);
    return percent < 5 ? 0.0 : (percent - 5) / 100.0;
}

double SwipeVolume(double startVolume, double dy, double height)
{
    if (!(height > 0))
        return startVolume;
    // Half the height spans the full range, and upward is negative: from 0.5 at height 400, a dy
    // of -100 gives 1.0 and 50 gives 0.25.
    const double volume = (height * startVolume * 0.5 - dy) / height * 2;
    return Percent(volume) / 100.0;
}

QString TimeLabel(double seconds)
{
    // Fractions are dropped: 3725.9 reads 01:02:05. Negative or non-finite input reads 00:00.
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds) : 0;
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 rest = total % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return two(hours) + u':' + two(minutes) + u':' + two(rest);
    return two(minutes) + u':' + two(rest);
}

std::optional<int> PreviewLeft(double barWidth, double value, double maximum, double boxWidth)
{
    if (!(maximum > 0) || !std::isfinite(value))
        return std::nullopt;
    const double x = barWidth * value / maximum;
    double left = x - boxWidth / 2;
    // For a bar of 200 and a box of 60, x = 100 gives 70, while x = 190 is held at 140 and x = 10
    // at 0.
    if (x > barWidth - boxWidth / 2)
        left = barWidth - boxWidth;
    if (x < boxWidth / 2)
        left = 0;
    return static_cast<int>(std::lround(left));
}

RippleLayout Ripples(QSize size)
{
    const double w = size.width();
    const double h = size.height();
    const double r = std::max(h, w / 2);
    // For 400 by 300, e is 60 and s 360, giving side -160 and vertical -30. For 800 by 300, they
    // are 100, 400, -100 and -50. In both cases s equals h + e, so the square overhangs top and
    // bottom equally.
    const double e = h >= w / 2 ? 60 : w / 2 - h;
    const double s = h >= w / 2 ? h + 60 : w / 2;
    const int side = static_cast<int>(std::lround(w / 2 - r - e));
    const int vertical = static_cast<int>(std::lround(-e / 2));
    RippleLayout layout;
    layout.Size = QSize(static_cast<int>(std::lround(s)), static_cast<int>(std::lround(s)));
    layout.Rewind = QMargins(side, vertical, 0, vertical);
    layout.Forward = QMargins(0, vertical, side, vertical);
    return layout;
}

} // namespace Corvane::PlaybackMath
