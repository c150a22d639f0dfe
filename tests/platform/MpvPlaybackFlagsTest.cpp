/*
 * Checks how a set of mpv flags folds into one MediaPlaybackState. The table holds one combination
 * per row, the parameterized fixture runs the single test body once for each, and the row's name
 * becomes the test's name. Together the rows fix an order of precedence: opening outranks a pause,
 * and a pause outranks a cache stall or a running seek.
 */
#include "MpvPlaybackFlags.h"

#include <gtest/gtest.h>

using Platform::MediaPlaybackState;
using Platform::MpvPlaybackFlags;

namespace {

struct StateCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Filled by position. Only the HeldAtTheEnd row gives an eighth value; the others leave
    // eofReached at its default.
    MpvPlaybackFlags flags;
    MediaPlaybackState expected;
};

// Flags in field order: hasSource, opening, idleActive, pause, pausedForCache, seeking, coreIdle,
// eofReached.
const StateCase Cases[] = {
    {"NoSourceIsNoneWhateverMpvSays", {false, false, false, false, false, false, false}, MediaPlaybackState::None},
    {"OpeningBeforeTheFileIsLoaded", {true, true, false, false, false, false, true}, MediaPlaybackState::Opening},
    {"OpeningHidesAStalePause", {true, true, true, true, false, false, true}, MediaPlaybackState::Opening},
    {"IdleAfterAFailure", {true, false, true, false, false, false, true}, MediaPlaybackState::None},
    {"FirstSeekAfterLoading", {true, false, false, false, false, true, true}, MediaPlaybackState::Buffering},
    {"WaitingForTheFirstFrame", {true, false, false, false, false, false, true}, MediaPlaybackState::Buffering},
    {"StalledForCache", {true, false, false, false, true, false, true}, MediaPlaybackState::Buffering},
    {"Playing", {true, false, false, false, false, false, false}, MediaPlaybackState::Playing},
    {"Paused", {true, false, false, true, false, false, true}, MediaPlaybackState::Paused},
    {"PausedWhileTheCacheRefills", {true, false, false, true, true, false, true}, MediaPlaybackState::Paused},
    {"PausedDuringASeek", {true, false, false, true, false, true, true}, MediaPlaybackState::Paused},
    {"HeldAtTheEnd", {true, false, false, false, false, false, true, true}, MediaPlaybackState::Paused},
};

class MpvStateMapping : public ::testing::TestWithParam<StateCase> {};

TEST_P(MpvStateMapping, MapsToTheSessionState)
{
    EXPECT_EQ(GetParam().flags.State(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MpvStateMapping, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
