/*
 * Runs the fake service as a child process and points the program's configuration at the file the
 * service writes. Start waits for that file, parses it and installs it as an override; Stop clears
 * the override and ends the process. A global test environment calls Stop when the run ends.
 */
#include "StandInProgram.h"

#include "Config/AppConfig.h"
#include "WaitUntil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// ffmpeg makes the sample media before the configuration is written.
constexpr int StartTimeoutMs = 60000;
constexpr int StopTimeoutMs = 10000;

// Stops the shared program when the run ends.
class StandInEnvironment : public ::testing::Environment {
public:
    void TearDown() override { StandInProgram::Shared().Stop(); }
};

// The variable exists only so that the registration runs during static initialisation, before the
// tests start. Googletest takes ownership of the environment.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new StandInEnvironment);

} // namespace

StandInProgram& StandInProgram::Shared()
{
    static StandInProgram program;
    return program;
}

QString StandInProgram::Start()
{
    if (IsRunning())
        return {};
    if (!folder_.isValid())
        return QStringLiteral("no temporary folder");
    const QString configPath = folder_.filePath(QStringLiteral("config.json"));
    // A file from an earlier start would satisfy the wait below at once and bring back the old
    // configuration.
    QFile::remove(configPath);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(CORVANE_FAKE_SERVICE_PROGRAM), {QStringLiteral("--write-config"), configPath});
    if (!process_.waitForStarted(StopTimeoutMs))
        return process_.errorString();
    // The wait also ends when the process exits, so a service that fails early does not cost the
    // full minute.
    const bool written = CorvaneFakes::WaitUntil(
        [&] { return QFile::exists(configPath) || process_.state() == QProcess::NotRunning; }, StartTimeoutMs);
    if (!written || !QFile::exists(configPath))
        return QStringLiteral("no configuration from corvane-fake-service: ") + QString::fromLocal8Bit(process_.readAll());
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray text = file.readAll();
    // With exceptions turned off, malformed text gives a discarded value, which the is_object
    // check catches.
    const auto config = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (!config.is_object())
        return QStringLiteral("an unreadable configuration: ") + QString::fromUtf8(text);
    Corvane::Shared::AppConfig::Override(config);
    return {};
}

void StandInProgram::Stop()
{
    // Cleared before the running check, so the override also goes when the process has already
    // ended by itself.
    Corvane::Shared::AppConfig::ClearOverride();
    if (!IsRunning())
        return;
    process_.terminate();
    if (!process_.waitForFinished(StopTimeoutMs)) {
        process_.kill();
        process_.waitForFinished(StopTimeoutMs);
    }
}
