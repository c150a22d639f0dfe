/*
 * Checks how a background task is registered as a pair of systemd user units, a service and a
 * timer. A test fills a BackgroundTaskBuilder, calls Register, and then reads the unit files and
 * the command lines that a scripted systemctl wrote to its log. The program's path goes into the
 * service unit, so it must be set before Register. PATH and that path are shared by the whole
 * process, so the fixture sets them up first and puts them back afterwards.
 */
#include "BackgroundExecutionManager.h"
#include "BackgroundTaskBuilder.h"
#include "BackgroundTaskRegistration.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Platform;

// A private bin folder placed alone on PATH, holding stand-ins for the background program and
// systemctl, so no real service manager is touched.
class BackgroundTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
        // Replaces PATH instead of extending it, so a systemctl that no test has written cannot be
        // found, not even the system's own.
        qputenv("PATH", QFile::encodeName(bin.path()));
        // XDG_CONFIG_HOME has to be set to a test location, because the folder built from it is
        // deleted here with its contents.
        unitDir = qEnvironmentVariable("XDG_CONFIG_HOME") + "/systemd/user";
        QDir(unitDir).removeRecursively();
        // Only names the program; the file exists only if a test writes it. Register works without
        // it, while RequestAccessAsync does not.
        BackgroundExecutionManager::SetBackgroundProgram(bin.filePath("corvane-background"));
    }

    void TearDown() override
    {
        qputenv("PATH", oldPath);
        BackgroundExecutionManager::SetBackgroundProgram({});
    }

    void WriteScript(const QString& name, const QString& body, bool executable = true)
    {
        QFile file(bin.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The shell is named by its full path because PATH holds only the private folder. For the
        // same reason the script bodies get by on what the shell has built in, such as echo and
        // printf.
        file.write(("#!/bin/sh\n" + body).toUtf8());
        file.close();
        // Sets the mode in full, so leaving out the execute bit gives a file that is present but
        // cannot be run.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    // systemctl that notes each command line and answers as a running user manager.
    void WriteLoggingSystemctl()
    {
        // Appends the arguments as one line per call. The calls begin with --user, so the
        // subcommand is $2. QString::arg fills in %1 only and leaves the %s for printf.
        WriteScript("systemctl", QString("printf '%s\\n' \"$*\" >> '%1'\n"
                                         "[ \"$2\" = is-system-running ] && echo running\nexit 0\n")
                                     .arg(bin.filePath("systemctl.log")));
    }

    // No file gives empty text, which the tests read as systemctl not having been called.
    QString SystemctlLog() const
    {
        QFile file(bin.filePath("systemctl.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A unit that does not exist also reads as empty, so a check that some text is absent says
    // more next to one that finds text.
    QString ReadUnit(const QString& name) const
    {
        QFile file(unitDir + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A complete, valid task. Tests change one part of it, so a refusal or a difference can be put
    // down to that part.
    static BackgroundTaskBuilder LiveTileBuilder()
    {
        BackgroundTaskBuilder builder;
        builder.Name = "CorvaneBackgroundTask";
        builder.TaskEntryPoint = "Corvane.BackgroundTask.LiveTileTask";
        // Every 15 minutes; the second value is true for a task that runs once.
        builder.SetTrigger(TimeTrigger{15, false});
        builder.AddCondition(SystemConditionType::InternetAvailable);
        return builder;
    }

    QTemporaryDir bin;
    // The PATH from before SetUp, needed again by whatever runs later in this process.
    QByteArray oldPath;
    QString unitDir;
};

// One situation on the machine and the access expected from it. ProgramExecutable counts only when
// the program is present.
struct AccessCase {
    const char* Name;
    bool ProgramPresent;
    bool ProgramExecutable;
    const char* Systemctl; // the script's body, or nullptr for no systemctl at all
    BackgroundAccessStatus Expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// failures then show the case's name and not its raw bytes.
void PrintTo(const AccessCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Adds the parameter to the existing fixture; TestWithParam would bring in a second Test base.
class AccessTest : public BackgroundTaskTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessTest, AccessNeedsTheProgramAndTheUserServiceManager)
{
    const AccessCase& c = GetParam();
    if (c.ProgramPresent)
        WriteScript("corvane-background", "exit 0\n", c.ProgramExecutable);
    // With no body no script is written, and since PATH holds nothing else, systemctl cannot be
    // started at all.
    if (c.Systemctl)
        WriteScript("systemctl", c.Systemctl);
    EXPECT_EQ(CorvaneTest::Run(BackgroundExecutionManager::RequestAccessAsync()), c.Expected);
}

// Degraded and NoUserManager both exit with 1, yet only the first is allowed, so the word printed
// on standard output decides and not the exit code.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessTest,
    ::testing::Values(
        AccessCase{"Running", true, true, "echo running\n", BackgroundAccessStatus::AlwaysAllowed},
        AccessCase{"Degraded", true, true, "echo degraded\nexit 1\n", BackgroundAccessStatus::AlwaysAllowed},
        AccessCase{"NoProgram", false, false, "echo running\n", BackgroundAccessStatus::DeniedBySystemPolicy},
        AccessCase{"ProgramNotExecutable", true, false, "echo running\n", BackgroundAccessStatus::DeniedBySystemPolicy},
        AccessCase{"NoUserManager", true, true, "echo 'Failed to connect to bus' >&2\nexit 1\n",
                   BackgroundAccessStatus::DeniedBySystemPolicy},
        AccessCase{"NoSystemctl", true, true, nullptr, BackgroundAccessStatus::DeniedBySystemPolicy}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.Name); });

TEST_F(BackgroundTaskTest, RegisterWritesTheUnitsAndEnablesTheTimer)
{
    WriteLoggingSystemctl();
    EXPECT_TRUE(BackgroundTaskRegistration::AllTasks().isEmpty());

    const BackgroundTaskRegistration registration = LiveTileBuilder().Register();

    EXPECT_EQ(registration.Name(), "CorvaneBackgroundTask");
    // The two network-online lines come from the InternetAvailable condition; the one-shot test
    // below shows a service without them.
    EXPECT_EQ(ReadUnit("corvane-CorvaneBackgroundTask.service"),
              "[Unit]\n"
              "Description=Corvane background task CorvaneBackgroundTask\n"
              "After=network-online.target\n"
              "Wants=network-online.target\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "ExecStart=\"" + bin.filePath("corvane-background") + "\" \"Corvane.BackgroundTask.LiveTileTask\"\n");
    // OnBootSec starts the first run after boot, and OnUnitActiveSec repeats it 15 minutes after
    // the service was last active. WantedBy is what lets enable hook the timer into the session's
    // start.
    EXPECT_EQ(ReadUnit("corvane-CorvaneBackgroundTask.timer"),
              "[Unit]\n"
              "Description=Corvane background task CorvaneBackgroundTask\n"
              "\n"
              "[Timer]\n"
              "OnBootSec=15min\n"
              "OnUnitActiveSec=15min\n"
              "Unit=corvane-CorvaneBackgroundTask.service\n"
              "\n"
              "[Install]\n"
              "WantedBy=timers.target\n");
    // The order matters: the manager has to reread its unit files before it can enable a timer
    // that was only just written.
    EXPECT_EQ(SystemctlLog(), "--user daemon-reload\n--user enable --now corvane-CorvaneBackgroundTask.timer\n");
    EXPECT_EQ(BackgroundTaskRegistration::AllTasks(), QStringList{"CorvaneBackgroundTask"});
}

TEST_F(BackgroundTaskTest, UnitsNamingAnotherProgramAreNotCurrent)
{
    WriteLoggingSystemctl();
    EXPECT_FALSE(LiveTileBuilder().IsRegistered());
    BackgroundExecutionManager::SetBackgroundProgram("/opt/old place/corvane-background");
    LiveTileBuilder().Register();
    EXPECT_TRUE(LiveTileBuilder().IsRegistered());

    // The file names stay the same and only the program differs, so IsRegistered must compare what
    // the units say and not just that they exist.
    BackgroundExecutionManager::SetBackgroundProgram("/opt/new 100%/corvane-background");
    EXPECT_FALSE(LiveTileBuilder().IsRegistered()) << "the units still name the old program";
    LiveTileBuilder().Register();
    EXPECT_TRUE(LiveTileBuilder().IsRegistered());
    // systemd expands specifiers that begin with %, so a literal percent sign is written twice.
    EXPECT_TRUE(ReadUnit("corvane-CorvaneBackgroundTask.service").contains("ExecStart=\"/opt/new 100%%/corvane-background\""));

    // Asked without registering: the units on disk still say 15 minutes, while this builder wants
    // 30.
    BackgroundTaskBuilder other = LiveTileBuilder();
    other.SetTrigger(TimeTrigger{30, false});
    EXPECT_FALSE(other.IsRegistered()) << "another trigger is another registration";
}

TEST_F(BackgroundTaskTest, OneShotTaskWithoutConditionRunsOnce)
{
    WriteLoggingSystemctl();
    BackgroundTaskBuilder builder;
    builder.Name = "Once";
    builder.TaskEntryPoint = "Corvane.BackgroundTask.LiveTileTask";
    builder.SetTrigger(TimeTrigger{30, true});
    builder.Register();

    const QString timer = ReadUnit("corvane-Once.timer");
    // OnActiveSec counts from the moment the timer is started. Without OnUnitActiveSec nothing
    // schedules a second run.
    EXPECT_TRUE(timer.contains("\nOnActiveSec=30min\n")) << timer.toStdString();
    EXPECT_FALSE(timer.contains("OnUnitActiveSec")) << timer.toStdString();
    EXPECT_FALSE(ReadUnit("corvane-Once.service").contains("network-online")) << ReadUnit("corvane-Once.service").toStdString();
}

TEST_F(BackgroundTaskTest, SystemctlFailuresLeaveTheRegistrationInPlace)
{
    // First a systemctl that fails on each call, then below none at all. In both cases Register
    // must not throw, and after the first the units are still there to be listed.
    WriteScript("systemctl", "exit 1\n");
    EXPECT_NO_THROW(LiveTileBuilder().Register());
    EXPECT_EQ(BackgroundTaskRegistration::AllTasks(), QStringList{"CorvaneBackgroundTask"});

    QFile::remove(bin.filePath("systemctl"));
    EXPECT_NO_THROW(LiveTileBuilder().Register());
}

TEST_F(BackgroundTaskTest, ProgramPathIsQuotedForTheServiceManager)
{
    WriteLoggingSystemctl();
    // Past the C++ escapes, the folder reads 100%$HOME\"x and must come out as 100%%$$HOME\\\"x.
    // Percent and dollar are doubled against specifiers and variables, while backslash and quote
    // each get a backslash so the quoted path does not end early.
    BackgroundExecutionManager::SetBackgroundProgram("/opt/my apps/100%$HOME\\\"x/corvane-background");
    LiveTileBuilder().Register();
    EXPECT_TRUE(ReadUnit("corvane-CorvaneBackgroundTask.service")
                    .contains("\nExecStart=\"/opt/my apps/100%%$$HOME\\\\\\\"x/corvane-background\" "
                              "\"Corvane.BackgroundTask.LiveTileTask\"\n"))
        << ReadUnit("corvane-CorvaneBackgroundTask.service").toStdString();
}

TEST_F(BackgroundTaskTest, OnlyOurTimerUnitsCountAsTasks)
{
    ASSERT_TRUE(QDir().mkpath(unitDir));
    // Two names qualify. The others are a service, which must not list Second twice, a timer with
    // nothing after the prefix, one with a foreign prefix, and one with a further suffix.
    for (const char* name : {"corvane-First.timer", "corvane-Second.timer", "corvane-Second.service",
                             "corvane-.timer", "other.timer", "corvane-Third.timer.bak"}) {
        // The files stay empty, so tasks are recognised by file name alone.
        QFile file(unitDir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(BackgroundTaskRegistration::AllTasks(), (QStringList{"First", "Second"}));
}

TEST_F(BackgroundTaskTest, UnsafeNamesAndIncompleteTasksAreRefused)
{
    WriteLoggingSystemctl();
    // The name becomes part of a file name and of a systemctl argument, so blanks, slashes, dots,
    // line breaks and letters outside ASCII are all refused.
    for (const char* name : {"", "two words", "../escape", "dot.ted", "semi;colon", "new\nline", "ümlaut"}) {
        BackgroundTaskBuilder builder = LiveTileBuilder();
        builder.Name = QString::fromUtf8(name);
        EXPECT_THROW(builder.Register(), std::invalid_argument) << name;
    }
    // The entry point ends up in the ExecStart line; dots are allowed here, as the valid builder
    // shows, but blanks, quotes and slashes are not.
    for (const char* entryPoint : {"", "Corvane.Task --flag", "Task\"quoted\"", "a/b"}) {
        BackgroundTaskBuilder builder = LiveTileBuilder();
        builder.TaskEntryPoint = QString::fromUtf8(entryPoint);
        EXPECT_THROW(builder.Register(), std::invalid_argument) << entryPoint;
    }
    // Built from nothing, because LiveTileBuilder already sets a trigger.
    BackgroundTaskBuilder noTrigger;
    noTrigger.Name = "NoTrigger";
    noTrigger.TaskEntryPoint = "Corvane.BackgroundTask.LiveTileTask";
    EXPECT_THROW(noTrigger.Register(), std::invalid_argument);
    BackgroundTaskBuilder zero = LiveTileBuilder();
    // A period of zero minutes is refused like a missing trigger.
    zero.SetTrigger(TimeTrigger{0, false});
    EXPECT_THROW(zero.Register(), std::invalid_argument);

    // Checks come before any effect: after all the refusals above there is no unit file and no
    // systemctl call. A folder that was not created lists as empty too.
    EXPECT_TRUE(QDir(unitDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(SystemctlLog().isEmpty());
}

} // namespace
