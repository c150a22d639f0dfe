#include "EmailManager.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <qcoro/qcoroprocess.h>

namespace Platform::EmailManager {

namespace {

// xdg-email hands over to the mail program and normally ends at once; some mail programs keep
// it waiting while their window is open, so after this long it is taken as having opened one.
constexpr int HandOverMs = 5000;

QUrl mailtoAddress(const EmailMessage& message)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(message.To.join(QLatin1Char(',')));
    url.setQuery(QStringLiteral("subject=%1&body=%2")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(message.Subject)),
                          QString::fromLatin1(QUrl::toPercentEncoding(message.Body))),
                 QUrl::StrictMode);
    return url;
}

QString exitText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("the attachment could not be found");
    case 3:
        return QStringLiteral("no mail program is set up on this desktop");
    case 5:
        return QStringLiteral("the mail program may not be started");
    default:
        return QStringLiteral("the mail program could not be started (xdg-email ended with %1)").arg(code);
    }
}

} // namespace

QStringList XdgEmailArguments(const EmailMessage& message)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.Subject,
                          QStringLiteral("--body"), message.Body};
    for (const QString& path : message.Attachments)
        arguments << QStringLiteral("--attach") << path;
    // The addresses come last; "--" keeps one that starts with a dash from reading as an option.
    arguments << QStringLiteral("--");
    arguments << message.To;
    return arguments;
}

QCoro::Task<> ShowComposeNewEmailAsync(EmailMessage message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (!QDesktopServices::openUrl(mailtoAddress(message)))
            throw EmailError("No mail program could be opened on this desktop.");
        co_return;
    }
    // Not owned by the task: a mail program that keeps it waiting outlives the wait below.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(XdgEmailArguments(message));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    auto waiter = qCoro(process);
    if (!co_await waiter.start()) {
        process->deleteLater();
        throw EmailError("The mail program could not be started.");
    }
    if (!co_await waiter.waitForFinished(std::chrono::milliseconds(HandOverMs))) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    const QString why = process->exitStatus() == QProcess::NormalExit ? exitText(process->exitCode())
                                                                       : QStringLiteral("xdg-email stopped");
    process->deleteLater();
    if (!opened)
        throw EmailError(QStringLiteral("The e-mail could not be opened: %1.").arg(why).toStdString());
}

} // namespace Platform::EmailManager
