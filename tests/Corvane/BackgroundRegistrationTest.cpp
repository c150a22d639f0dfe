/*
 * Runs the page's background task registration three times against a scripted systemctl and reads
 * back what it left: the service unit on disk and the logged calls. SetUp puts a temporary folder
 * in place of PATH, clears the unit folder and writes the script, so each test begins with nothing
 * registered. The test then changes only the background program's path between runs, which shows
 * when units are rewritten and when they are left alone.
 */
#include "MainPage.h"

#include "BackgroundExecutionManager.h"
#include "BackgroundTaskRegistration.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Platform::BackgroundExecutionManager;

// The page's registration with a stand-in background program and systemctl alone on PATH, so
// the user's service manager is never asked.
class BackgroundRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        QDir(unitDir()).removeRecursively();
        // The script appends its arguments to a log, one line for each call, and prints "running"
        // when its second argument is is-system-running. It exits with 0 whatever it is asked, so
        // no call fails.
        Script("systemctl", QString("printf '%s\\n' \"$*\" >> '%1'\n[ \"$2\" = is-system-running ] && echo running\nexit 0\n")
                                .arg(bin.filePath("systemctl.log")));
    }

    void TearDown() override
    {
        qputenv("PATH", oldPath);
        // The program path is static state of the manager, so it is cleared for the tests that
        // follow.
        BackgroundExecutionManager::SetBackgroundProgram({});
        QDir(unitDir()).removeRecursively();
    }

    void Script(const QString& name, const QString& body)
    {
        QFile file(bin.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body).toUtf8());
        file.close();
        // Without the execute permission the script could not be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString unitDir() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/systemd/user"; }

    static QString Service()
    {
        QFile file(unitDir() + "/corvane-CorvaneBackgroundTask.service");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList Enables() const
    {
        QFile file(bin.filePath("systemctl.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Keeps the calls whose text contains "enable"; other logged calls, such as the state
        // query, are not counted.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).filter("enable");
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

TEST_F(BackgroundRegistrationTest, TheTimerIsRegisteredOnceAndWrittenAnewForAnotherProgramPath)
{
    // The folder name has a space in it, so the path must survive being written into the unit.
    const QString oldPlace = bin.filePath("old place/corvane-background");
    ASSERT_TRUE(QDir().mkpath(bin.filePath("old place")));
    Script("old place/corvane-background", "exit 0\n");
    Script("corvane-background", "exit 0\n");

    BackgroundExecutionManager::SetBackgroundProgram(oldPlace);
    CorvaneTest::Run(Corvane::MainPage::RegisterBackgroundTask());
    EXPECT_TRUE(Service().contains(oldPlace)) << Service().toStdString();
    EXPECT_EQ(Enables().size(), 1);

    CorvaneTest::Run(Corvane::MainPage::RegisterBackgroundTask());
    EXPECT_EQ(Enables().size(), 1) << "units that are current are left alone";

    BackgroundExecutionManager::SetBackgroundProgram(bin.filePath("corvane-background"));
    CorvaneTest::Run(Corvane::MainPage::RegisterBackgroundTask());
    EXPECT_TRUE(Service().contains("\"" + bin.filePath("corvane-background") + "\"")) << Service().toStdString();
    EXPECT_EQ(Enables().size(), 2);
    EXPECT_EQ(Platform::BackgroundTaskRegistration::AllTasks(), QStringList{"CorvaneBackgroundTask"});
}

} // namespace
