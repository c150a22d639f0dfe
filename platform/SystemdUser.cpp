/*
 * Runs systemctl for the user's own service manager and reduces every outcome to true or false.
 * The call blocks its thread: in the worst case about 3 seconds to start, 10 to finish and 3 more
 * after the kill.
 */
#include "SystemdUser.h"

#include <QProcess>
#include <QStandardPaths>

namespace Platform::SystemdUser {

namespace {
constexpr int StartTimeoutMs = 3000;
constexpr int FinishTimeoutMs = 10000;
} // namespace

QString UnitDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

bool Run(const QStringList& arguments)
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Normal output is discarded, while error messages still reach the program's own error stream.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(systemctl, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(StartTimeoutMs))
        return false;
    if (!process.waitForFinished(FinishTimeoutMs)) {
        process.kill();
        // The killed process is waited for, so that it is gone before `process` is destroyed.
        process.waitForFinished(StartTimeoutMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace Platform::SystemdUser
