/*
 * Runs LiveTileTask::UpdateTile in the test process and checks what it leaves behind: requests,
 * tile calls, toasts and stored settings. Each test sets up a TaskBench, sign-in, switches and
 * canned answers first, then does a single run. The matrix derives its expectations from the
 * parameters, while the smaller suites list theirs case by case.
 */
#include "LiveTileTask.h"

#include "TaskBench.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Corvane::BackgroundTask::LiveTileTask;
using Settings = Corvane::Shared::Settings;

// What the settings hold before the run: nothing, the id "s1" of the first live channel, or the id
// "s99", which is not the first channel's.
enum class LastAnnounced { None, First, Other };

// signed in, tile switch, toast switch, console, live channels, last announced channel
using RunCase = std::tuple<bool, bool, bool, bool, int, LastAnnounced>;

class RunMatrixTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunMatrixTest, OneRun)
{
    const auto [signedIn, tileOn, toastsOn, console, live, last] = GetParam();
    TaskBench bench;
    if (signedIn)
        TaskBench::SignIn();
    TaskBench::Switches(tileOn, toastsOn);
    if (console)
        qputenv("CORVANE_DEVICE_FAMILY", "Windows.Xbox");
    if (last != LastAnnounced::None)
        Settings::SetValue(Settings::NotiStreamKey, QString(last == LastAnnounced::First ? "s1" : "s99"));
    bench.AnswerLive(live);
    // Two are unseen, and n2 is already read, so n3 and n1 are the ones to announce.
    bench.AnswerNotifications(2, {{"n3", false}, {"n2", true}, {"n1", false}});

    CorvaneTest::Run(LiveTileTask::UpdateTile());

    // A console gets no tile whatever the switch says; its toasts are unaffected.
    const bool tile = tileOn && !console;
    // Signed out, or with nothing to show the answer on, the run must send no request at all.
    const bool asks = signedIn && (tile || toastsOn);
    QStringList requests;
    if (asks)
        requests << "FollowingLive_CurrentUser";
    if (asks && toastsOn)
        requests << "OnsiteNotifications_Summary" << "OnsiteNotifications_ListNotifications";
    EXPECT_EQ(bench.Requests(), requests);

    QStringList tileCalls;
    // Signed out, the tile is still cleared, so that it shows no channels of an earlier user; only
    // the updates are missing.
    if (tile) {
        tileCalls << "queue on" << "clear";
        // At most seven tiles are sent: 8 live channels give 7 updates, 1 gives 1.
        for (int i = 0; i < (signedIn ? std::min(live, 7) : 0); ++i)
            tileCalls << "update";
    }
    EXPECT_EQ(bench.tile.Calls, tileCalls);
    for (int i = 0; i < bench.tile.Tiles.size(); ++i)
        EXPECT_EQ(bench.tile.Tiles[i].Bindings.value(0).Texts.value(0).Text, QString("Channel %1").arg(i + 1));

    QStringList toasts;
    // Only the first live channel is announced, and only when its id differs from the stored one:
    // "s99" gives a toast, "s1" none.
    const bool liveToast = toastsOn && signedIn && live > 0 && last != LastAnnounced::First;
    if (liveToast)
        toasts << "Channel 1 | Is playing Celeste";
    if (toastsOn && signedIn)
        toasts << "body n3" << "body n1";
    EXPECT_EQ(bench.Toasts(), toasts);
    if (liveToast)
        EXPECT_EQ(bench.toasts.Shown.first().Launch, "ch1");

    const char* lastStored = last == LastAnnounced::None ? "(none)" : last == LastAnnounced::First ? "s1" : "s99";
    // The stored id moves to "s1" together with the toast; without one it stays as it was, even
    // when nobody is live.
    EXPECT_EQ(Settings::GetValueAs<QString>(Settings::NotiStreamKey).value_or("(none)"), liveToast ? "s1" : lastStored);
    EXPECT_EQ(Settings::GetValueAs<QString>(Settings::NotiLsKey).value_or("(none)"),
              toastsOn && signedIn ? R"(["n3","n1"])" : "(none)");
}

std::string RunCaseName(const ::testing::TestParamInfo<RunCase>& info)
{
    // Test names must be unique and made of letters, digits and underscores, so each parameter
    // adds its own word. lastNames follows the order of LastAnnounced, whose value is the index.
    const auto [signedIn, tile, toasts, console, live, last] = info.param;
    static const char* lastNames[] = {"NoneAnnounced", "FirstAnnounced", "OtherAnnounced"};
    return std::string(signedIn ? "SignedIn" : "SignedOut") + (tile ? "_Tile" : "_NoTile") + (toasts ? "_Toasts" : "_NoToasts")
        + (console ? "_Xbox" : "_Desktop") + "_" + std::to_string(live) + "Live_" + lastNames[int(last)];
}

// Four switches, three channel counts and three stored ids give 2 x 2 x 2 x 2 x 3 x 3 = 144 runs.
// The count of 8 is there to pass the limit of seven tiles.
INSTANTIATE_TEST_SUITE_P(Matrix, RunMatrixTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(0, 1, 8),
                                            ::testing::Values(LastAnnounced::None, LastAnnounced::First,
                                                              LastAnnounced::Other)),
                         RunCaseName);

// A null announcedBefore leaves the setting unwritten, which differs from storing an empty list.
struct SelectionCase {
    const char* name;
    qint64 unseen;
    const char* announcedBefore;
    QStringList toasted;
    const char* announcedAfter;
};

class NotificationSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

// Five unread notifications among seven, newest first.
TEST_P(NotificationSelectionTest, UnreadUnseenAndNotYetAnnounced)
{
    const SelectionCase& c = GetParam();
    TaskBench bench;
    TaskBench::SignIn();
    TaskBench::Switches(false, true);
    if (c.announcedBefore)
        Settings::SetValue(Settings::NotiLsKey, QString(c.announcedBefore));
    bench.AnswerNotifications(c.unseen, {{"n7", false}, {"n6", true}, {"n5", false}, {"n4", false},
                                         {"n3", true}, {"n2", false}, {"n1", false}});

    CorvaneTest::Run(LiveTileTask::UpdateTile());

    QStringList toasted;
    // Cuts the "body " prefix off, which leaves the bare ids to compare.
    for (const QString& text : bench.Toasts())
        toasted.append(text.mid(QString("body ").size()));
    EXPECT_EQ(toasted, c.toasted);
    EXPECT_EQ(Settings::GetValueAs<QString>(Settings::NotiLsKey).value_or("(none)"), c.announcedAfter);
    // With a count of zero or less the list is not even requested.
    EXPECT_EQ(bench.Requests().contains("OnsiteNotifications_ListNotifications"), c.unseen > 0);
}

// The unseen count picks the newest unread ones, and only then are known ids skipped: 3 picks n7,
// n5 and n4, and with n5 known, n7 and n4 are toasted and appended after it. Known ids missing
// from the page are dropped. The count 1 << 32 would become 0 if cut to 32 bits, which would
// announce nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationSelectionTest,
    ::testing::Values(
        SelectionCase{"ThreeUnseenOfFiveUnread", 3, nullptr, {"n7", "n5", "n4"}, R"(["n7","n5","n4"])"},
        SelectionCase{"AnnouncedOnesAreSkipped", 3, R"(["n5"])", {"n7", "n4"}, R"(["n5","n7","n4"])"},
        SelectionCase{"IdsNoLongerOnThePageArePruned", 1, R"(["gone","n7"])", {}, R"(["n7"])"},
        SelectionCase{"NoneUnseenEmptiesTheList", 0, R"(["n7"])", {}, "[]"},
        SelectionCase{"NegativeCountIsNoneUnseen", -1, R"(["n7"])", {}, "[]"},
        SelectionCase{"CountBeyond32BitsMeansAll", qint64(1) << 32, nullptr, {"n7", "n5", "n4", "n2", "n1"},
                      R"(["n7","n5","n4","n2","n1"])"},
        SelectionCase{"UnreadableListCountsAsEmpty", 2, "{oops", {"n7", "n5"}, R"(["n7","n5"])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationSelection, AFailingSecondWriteKeepsTheFirstId)
{
    TaskBench bench;
    TaskBench::SignIn();
    TaskBench::Switches(false, true);
    bench.AnswerNotifications(3, {{"n3", false}, {"n2", false}, {"n1", false}});
    // Once the first toast is out, the data folder turns into a file nobody can write below.
    const QString folder = QFileInfo(Platform::ApplicationData::LocalSettings().FilePath()).path();
    // Runs again for any later toast; by then the path is a file, so the first check returns.
    bench.toasts.OnShow = [&folder] {
        if (!QFileInfo(folder).isDir())
            return;
        QDir().rename(folder, folder + ".aside");
        QFile blocker(folder);
        blocker.open(QIODevice::WriteOnly);
    };

    CorvaneTest::Run(LiveTileTask::UpdateTile());

    // Removing the file also proves that the hook ran, since this fails on a folder. The real
    // folder goes back before the setting is read.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
    // n3 is both toasted and stored, n2 neither: the id is written before its toast goes out, so a
    // failed write holds the toast back.
    EXPECT_EQ(bench.Toasts(), QStringList{"body n3"});
    EXPECT_EQ(Settings::GetValueAs<QString>(Settings::NotiLsKey).value_or("(none)"), R"(["n3"])");
}

struct SwitchCase {
    const char* name;
    // Empty means that the key is not written at all.
    std::optional<Corvane::Shared::SettingValue> stored;
    bool on;
};

class SwitchTruthTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTruthTest, OnlyTheBooleanTrueTurnsASwitchOn)
{
    TaskBench bench;
    TaskBench::SignIn();
    // One live channel gives both the tile and the toasts something to show, so silence can only
    // come from the switches.
    bench.AnswerLive(1);
    for (const QString& key : {Settings::LiveTileKey, Settings::NotiKey}) {
        if (GetParam().stored)
            Settings::SetValue(key, *GetParam().stored);
    }
    CorvaneTest::Run(LiveTileTask::UpdateTile());
    EXPECT_EQ(!bench.tile.Calls.isEmpty(), GetParam().on);
    EXPECT_EQ(!bench.toasts.Shown.isEmpty(), GetParam().on);
    EXPECT_EQ(!bench.Requests().isEmpty(), GetParam().on);
}

// A number 1 and the text "true" would convert to true, yet they must leave the switch off like an
// absent key.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTruthTest,
    ::testing::Values(SwitchCase{"True", Corvane::Shared::SettingValue(true), true},
                      SwitchCase{"False", Corvane::Shared::SettingValue(false), false},
                      SwitchCase{"Absent", std::nullopt, false},
                      SwitchCase{"One", Corvane::Shared::SettingValue(qint32(1)), false},
                      SwitchCase{"TextTrue", Corvane::Shared::SettingValue(QStringLiteral("true")), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveTileTaskTest, ATokenThatDoesNotDecipherIsNobodySignedIn)
{
    TaskBench bench;
    // Stored directly instead of through SignIn, so a token is present but unreadable.
    Settings::SetValue(CorvaneApi::napis::Authentications::auth_key, QStringLiteral("not a cipher text"));
    TaskBench::Switches(true, true);
    bench.AnswerLive(2);
    CorvaneTest::Run(LiveTileTask::UpdateTile());
    EXPECT_TRUE(bench.Requests().isEmpty());
    EXPECT_EQ(bench.tile.Calls, (QStringList{"queue on", "clear"})) << "the tile is left empty";
    EXPECT_TRUE(bench.toasts.Shown.isEmpty());
}

TEST(LiveTileTaskTest, AFailedRequestEndsTheRunAndKeepsWhatWasDone)
{
    TaskBench bench;
    TaskBench::SignIn();
    TaskBench::Switches(true, true);
    bench.AnswerLive(2);
    // The live channels are answered properly and the error comes with the next request, after the
    // tile and the live toast are done.
    bench.gql.AnswerJson("OnsiteNotifications_Summary", {{"errors", {{{"message", "service error"}}}}});
    EXPECT_NO_THROW(CorvaneTest::Run(LiveTileTask::UpdateTile()));
    EXPECT_EQ(bench.tile.Calls, (QStringList{"queue on", "clear", "update", "update"}));
    EXPECT_EQ(bench.Toasts(), QStringList{"Channel 1 | Is playing Celeste"});
    // The id is kept although the run failed later, so the next run does not announce the same
    // stream again.
    EXPECT_EQ(Settings::GetValueAs<QString>(Settings::NotiStreamKey), QString("s1"));
}

} // namespace
