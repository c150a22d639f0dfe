/*
 * Checks the arithmetic behind the playback controls with plain numbers, without a player, a
 * widget or an event loop. The functions take their input as arguments and return a result, so the
 * tests stand alone and need no order. Where no sensible answer exists, such as an empty bar or a
 * time that is not a number, the seek, bar and preview functions must give an empty optional
 * instead of a made-up position.
 */
#include "UserControls/Players/Controls/PlaybackMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace Math = Corvane::PlaybackMath;
using Range = Platform::MediaTimeRange;
using Seconds = std::chrono::duration<double>;

Range R(double start, double end)
{
    return Range { Seconds(start), Seconds(end) };
}

TEST(PlaybackMathTest, SeeksLandInsideWhatCanBeSought)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double wanted;
        double duration;
        bool live;
        QList<Range> ranges;
        // Empty when no seek may happen at all, which differs from landing at 0.
        std::optional<double> lands;
    };
    // A recorded video whose length is 0 or not a number has no upper limit, but 0 still bounds it
    // below. In the gap between two live ranges, 24 lies 4 past the first and 2 before the second,
    // and lands on 26.
    const QList<Case> cases {
        { "recorded, inside", 30, 100, false, {}, 30 },
        { "recorded, before the start", -5, 100, false, {}, 0 },
        { "recorded, past the end", 130, 100, false, {}, 100 },
        { "recorded, length unknown", 12, 0, false, {}, 12 },
        { "recorded, length unknown, before the start", -3, 0, false, {}, 0 },
        { "recorded, not a number", nan, 100, false, {}, std::nullopt },
        { "recorded, length not a number", 5, nan, false, {}, 5 },
        { "live, inside the window", 20, 30, true, { R(10, 30) }, 20 },
        { "live, behind the window", 2, 30, true, { R(10, 30) }, 10 },
        { "live, past the edge", 45, 30, true, { R(10, 30) }, 30 },
        { "live, between two ranges", 24, 40, true, { R(10, 20), R(26, 40) }, 26 },
        { "live, nothing seekable", 20, 30, true, {}, std::nullopt },
        { "live, not a number", nan, 30, true, { R(10, 30) }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::SeekTarget(c.wanted, c.duration, c.live, c.ranges), c.lands) << c.name;
}

TEST(PlaybackMathTest, TheBarsTimeNeedsALength)
{
    // 600 of 1000 is 0.6 of the bar, and 0.6 of 6000 s is 3600 s.
    EXPECT_EQ(Math::TimeAt(600, 1000, 6000), 3600);
    EXPECT_EQ(Math::TimeAt(5, 0, 100), std::nullopt) << "an empty bar";
    EXPECT_EQ(Math::TimeAt(5, 10, std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(PlaybackMathTest, VolumeKeysStepByWholePercentsToExactEnds)
{
    struct Case {
        double from;
        double up;
        double down;
    };
    // Compared with plain equality, so a result must be the very double nearest to the percent.
    // 0.1 + 0.2 is slightly more than 0.3 and must still give 0.35 and 0.25.
    const QList<Case> cases {
        { 0.97, 1.0, 0.92 }, { 0.95, 1.0, 0.90 }, { 0.03, 0.08, 0.0 }, { 0.05, 0.10, 0.0 },
        { 0.5, 0.55, 0.45 }, { 1.0, 1.0, 0.95 }, { 0.0, 0.05, 0.0 },
        // A value a float sum left just off a step still steps from the whole percent.
        { 0.1 + 0.2, 0.35, 0.25 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::VolumeUp(c.from), c.up) << c.from;
        EXPECT_EQ(Math::VolumeDown(c.from), c.down) << c.from;
    }
    double volume = 0.5;
    // Ten steps of 0.05 reach 0 and the other twenty must stay there; on the way up twenty reach 1
    // and ten stay.
    for (int i = 0; i < 30; ++i)
        volume = Math::VolumeDown(volume);
    EXPECT_EQ(volume, 0.0) << "repeated steps reach the end exactly";
    for (int i = 0; i < 30; ++i)
        volume = Math::VolumeUp(volume);
    EXPECT_EQ(volume, 1.0);
}

TEST(PlaybackMathTest, VerticalSwipeSpansTheVolumeOverHalfTheHeight)
{
    // Upwards is negative. Half of 400 is 200 px for the full range, so -100 adds 0.5 to 0.3.
    EXPECT_EQ(Math::SwipeVolume(0.3, -100, 400), 0.8) << "up by a quarter of the height";
    EXPECT_EQ(Math::SwipeVolume(0.3, 400, 400), 0.0) << "clamped at 0";
    EXPECT_EQ(Math::SwipeVolume(0.9, -400, 400), 1.0) << "clamped at 1";
    EXPECT_EQ(Math::SwipeVolume(0.42, 0, 0), 0.42) << "no surface: no change";
}

TEST(PlaybackMathTest, TimeLabelsCountWholeHours)
{
    // 3907 is 3600 + 5 * 60 + 7. Hours appear once there are some and run on past 24; fractions
    // are cut, not rounded.
    EXPECT_EQ(Math::TimeLabel(3907), QStringLiteral("01:05:07"));
    EXPECT_EQ(Math::TimeLabel(249), QStringLiteral("04:09"));
    EXPECT_EQ(Math::TimeLabel(25 * 3600), QStringLiteral("25:00:00"));
    EXPECT_EQ(Math::TimeLabel(59.9), QStringLiteral("00:59"));
    EXPECT_EQ(Math::TimeLabel(-4), QStringLiteral("00:00"));
    EXPECT_EQ(Math::TimeLabel(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("00:00"));
}

TEST(PlaybackMathTest, ThePreviewBoxStaysOverTheBar)
{
    // Half of 800 is 400, less half the box of 160 gives 320. At 99 of 100 the centred box would
    // start at 712 and end past 800, so it is held at 800 - 160 = 640.
    EXPECT_EQ(Math::PreviewLeft(800, 50, 100, 160), 320) << "centred on the point";
    EXPECT_EQ(Math::PreviewLeft(800, 5, 100, 160), 0) << "far left: at the left edge";
    EXPECT_EQ(Math::PreviewLeft(800, 99, 100, 160), 640) << "far right: ends at the bar's end";
    EXPECT_EQ(Math::PreviewLeft(800, 10, 100, 160), 0) << "exactly half a box from the left";
    EXPECT_EQ(Math::PreviewLeft(800, 5, 0, 160), std::nullopt) << "an empty bar";
}

TEST(PlaybackMathTest, RipplesFillTheirHalves)
{
    const auto wide = Math::Ripples(QSize(800, 300));
    // The circle is taller than the surface, so top and bottom margins are negative by half the
    // excess: (300 - 400) / 2 is -50, and below (450 - 510) / 2 is -30. Rewind and Forward mirror
    // each other left and right.
    EXPECT_EQ(wide.Size, QSize(400, 400));
    EXPECT_EQ(wide.Rewind, QMargins(-100, -50, 0, -50));
    EXPECT_EQ(wide.Forward, QMargins(0, -50, -100, -50));
    const auto tall = Math::Ripples(QSize(800, 450));
    EXPECT_EQ(tall.Size, QSize(510, 510));
    EXPECT_EQ(tall.Rewind, QMargins(-110, -30, 0, -30));
    EXPECT_EQ(tall.Forward, QMargins(0, -30, -110, -30));
}

} // namespace
