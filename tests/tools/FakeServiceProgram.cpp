/*
 * Runs the service program around each test and lets the client take its addresses from the
 * configuration that program writes. SetUp starts the child, waits for the file, parses it into
 * config_ and installs it as the override. TearDown drops the override first and only then ends
 * the child. ConfigText reads the parsed copy in config_, so it has values only after SetUp has
 * parsed the file.
 */
#include "FakeServiceProgram.h"

#include "ApiHelpers.h"
#include "Config/AppConfig.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// ffmpeg makes the sample media before the file is written.
constexpr int startTimeoutMs = 60000;
constexpr int stopTimeoutMs = 10000;

} // namespace

void FakeServiceProgram::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    configPath_ = folder_.filePath(QStringLiteral("config.json"));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(CORVANE_FAKE_SERVICE_PROGRAM), {QStringLiteral("--write-config"), configPath_});
    ASSERT_TRUE(process_.waitForStarted(stopTimeoutMs)) << process_.errorString().toStdString();
    // The wait also ends when the child exits, so a failed start is reported with its output
    // instead of after the full 60 seconds.
    const bool written = CorvaneFakes::WaitUntil(
        [this] { return QFile::exists(configPath_) || process_.state() == QProcess::NotRunning; }, startTimeoutMs);
    ASSERT_TRUE(written && QFile::exists(configPath_))
        << "no configuration from the program: " << process_.readAll().toStdString();
    QFile file(configPath_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // With exceptions turned off, broken text gives a discarded value, which the is_object check
    // catches and prints.
    config_ = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    ASSERT_TRUE(config_.is_object()) << text.toStdString();
    Corvane::Shared::AppConfig::Override(config_);
}

void FakeServiceProgram::TearDown()
{
    Corvane::Shared::AppConfig::ClearOverride();
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    const bool stopped = process_.waitForFinished(stopTimeoutMs);
    if (!stopped) {
        process_.kill();
        process_.waitForFinished(stopTimeoutMs);
    }
    EXPECT_TRUE(stopped) << "the program did not stop on SIGTERM";
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0) << process_.readAll().toStdString();
    EXPECT_FALSE(QFile::exists(configPath_)) << "the configuration outlived the program";
}

QString FakeServiceProgram::ConfigText(const char* key) const
{
    const nlohmann::ordered_json* at = &config_;
    // "service.webRoot" steps into "service", then "webRoot"; a missing step or a value that is
    // not text gives an empty string.
    for (const QString& step : QString::fromLatin1(key).split(u'.')) {
        const std::string name = step.toStdString();
        if (!at->is_object() || !at->contains(name))
            return {};
        at = &(*at)[name];
    }
    return at->is_string() ? QString::fromStdString(at->get<std::string>()) : QString();
}

QString FakeServiceProgram::ClientId()
{
    return Corvane::Shared::ApiHelpers::ClientID().value_or(QString());
}
