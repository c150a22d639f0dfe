/*
 * Decides whether background tasks can run here by checking two things in turn: that the
 * background program is an executable file, then that the user's service manager answers
 * systemctl. The file check comes first, so a missing program costs no process start. The
 * program's path comes from one process-wide override, or from the running program's folder while
 * that override is empty.
 */
#include "BackgroundExecutionManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

#include <memory>

namespace Platform {

namespace {

constexpr int StartTimeoutMs = 3000;
constexpr int AnswerTimeoutMs = 5000;

QString& ProgramOverride()
{
    static QString path;
    return path;
}

// The user's service manager answers with its state ("running", "degraded", ...) on standard
// output, whatever that state is; without a user manager systemctl only complains on
// standard error.
QCoro::Task<bool> ServiceManagerAnswers()
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty())
        co_return false;
    auto process = std::make_unique<QProcess>();
    process->setStandardErrorFile(QProcess::nullDevice());
    const QStringList arguments{QStringLiteral("--user"), QStringLiteral("is-system-running")};
    const std::chrono::milliseconds startTimeout(StartTimeoutMs);
    const bool started = co_await qCoro(process.get()).start(systemctl, arguments, QIODevice::ReadOnly, startTimeout);
    if (!started)
        co_return false;
    const std::chrono::milliseconds answerTimeout(AnswerTimeoutMs);
    const bool finished = co_await qCoro(process.get()).waitForFinished(answerTimeout);
    if (!finished) {
        // The child is killed and reaped before its QProcess is destroyed. Unlike the awaited
        // waits above, this one blocks the thread, for at most 3000 ms.
        process->kill();
        process->waitForFinished(StartTimeoutMs);
        co_return false;
    }
    // The exit code plays no part: systemctl exits non-zero for a state such as "degraded", which
    // still counts as an answer.
    co_return !process->readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

QString BackgroundExecutionManager::BackgroundProgram()
{
    if (!ProgramOverride().isEmpty())
        return ProgramOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + ProgramName;
}

void BackgroundExecutionManager::SetBackgroundProgram(const QString& path)
{
    ProgramOverride() = path;
}

QCoro::Task<BackgroundAccessStatus> BackgroundExecutionManager::RequestAccessAsync()
{
    const QFileInfo program(BackgroundProgram());
    if (!program.isFile() || !program.isExecutable())
        co_return BackgroundAccessStatus::DeniedBySystemPolicy;
    const bool answers = co_await ServiceManagerAnswers();
    co_return answers ? BackgroundAccessStatus::AlwaysAllowed : BackgroundAccessStatus::DeniedBySystemPolicy;
}

} // namespace Platform
