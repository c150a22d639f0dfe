#include "ApplicationData.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

using Platform::SettingValue;
namespace ApplicationData = Platform::ApplicationData;

namespace {

constexpr int keysPerWriter = 200;
const char* const dataVariable = "CORVANE_WRITER_DATA_HOME";
const char* const prefixVariable = "CORVANE_WRITER_PREFIX";
// "append": every write adds one entry to the one shared key instead of writing a key of its own.
const char* const modeVariable = "CORVANE_WRITER_MODE";
const QString sharedKey = QStringLiteral("shared");

SettingValue valueFor(int i)
{
    // Every kind takes part, so a lost or garbled write of any kind shows.
    switch (i % 4) {
    case 0: return qint32(i);
    case 1: return i + 0.5;
    case 2: return i % 8 == 2;
    default: return QString::number(i);
    }
}

} // namespace

// Runs only inside a child process started by the test below: it says "ready", waits for the
// parent's "go" on its standard input, then writes its keys one by one (or, in "append" mode,
// adds its entries to the shared key one by one).
TEST(ConcurrentWriterChild, DISABLED_WriteKeys)
{
    const QString dataHome = qEnvironmentVariable(dataVariable);
    const QString prefix = qEnvironmentVariable(prefixVariable);
    ASSERT_FALSE(dataHome.isEmpty());
    ASSERT_FALSE(prefix.isEmpty());
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());

    std::cout << "ready" << std::endl;
    std::string go;
    ASSERT_TRUE(std::getline(std::cin, go));
    ASSERT_EQ(go, "go");
    const bool append = qEnvironmentVariable(modeVariable) == QLatin1String("append");
    for (int i = 0; i < keysPerWriter; ++i) {
        const QString entry = prefix + QString::number(i);
        if (!append) {
            ApplicationData::LocalSettings().Insert(entry, valueFor(i));
            continue;
        }
        ApplicationData::LocalSettings().Update(sharedKey, [&entry](const std::optional<SettingValue>& stored) {
            const QString* list = stored ? std::get_if<QString>(&*stored) : nullptr;
            return std::optional<SettingValue>(list ? *list + "," + entry : entry);
        });
    }
}

namespace {

// Starts one child writer per prefix, lets them all go at once and waits for them to end.
void RunWriters(const QString& dataHome, const QStringList& prefixes, const QString& mode)
{
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& prefix : prefixes) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(dataVariable, dataHome);
        env.insert(prefixVariable, prefix);
        env.insert(modeVariable, mode);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--gtest_also_run_disabled_tests", "--gtest_filter=ConcurrentWriterChild.DISABLED_WriteKeys"});
        ASSERT_TRUE(process->waitForStarted(30000));
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        QByteArray seen;
        while (!seen.contains("ready\n") && process->waitForReadyRead(60000))
            seen += process->readAllStandardOutput();
        ASSERT_TRUE(seen.contains("ready\n")) << seen.toStdString();
    }
    // QProcess sends written bytes only from an event loop or a wait, so each "go" is pushed
    // out here; otherwise the second writer would hear it only once the first had finished.
    for (auto& process : writers) {
        process->write("go\n");
        ASSERT_TRUE(process->waitForBytesWritten(30000));
    }
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    }
}

} // namespace

TEST(ConcurrentWriters, TwoProcessesWritingAtOnceLoseNothing)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir(dataHome + "/corvane").removeRecursively();
    const QStringList prefixes = {"a-", "b-"};
    RunWriters(dataHome, prefixes, "insert");

    const auto store = ApplicationData::LocalSettings();
    int found = 0;
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < keysPerWriter; ++i) {
            const auto value = store.Lookup(prefix + QString::number(i));
            EXPECT_EQ(value, valueFor(i)) << (prefix + QString::number(i)).toStdString();
            found += value.has_value();
        }
    }
    EXPECT_EQ(found, 2 * keysPerWriter);
}

TEST(ConcurrentWriters, TwoProcessesChangingOneValueAtOnceLoseNoChange)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir(dataHome + "/corvane").removeRecursively();
    RunWriters(dataHome, {"a-", "b-"}, "append");

    const auto stored = ApplicationData::LocalSettings().Lookup(sharedKey);
    ASSERT_TRUE(stored && std::holds_alternative<QString>(*stored));
    const QStringList entries = std::get<QString>(*stored).split(',');
    EXPECT_EQ(entries.size(), 2 * keysPerWriter);
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), 2 * keysPerWriter);
    EXPECT_TRUE(entries.contains("a-199") && entries.contains("b-199"));
}
