/*
 * Turns a failure into a text record and adds it to the day's log file. LogText builds the path
 * and the whole record on the caller's thread, so the time and day are those of the call, and
 * hands both to a single-worker pool. There append reads the old file, adds the record and
 * replaces the file. The pool is the shared state: with a second worker, two such read-and-replace
 * steps could lose a record.
 */
#include "Helpers/Logger.h"

#include "ApplicationData.h"
#include "DeviceFamily.h"
#include "DeviceInformation.h"
#include "Package.h"
#include "PrivateFile.h"
#include "RedactedAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTime>
#include <QUrl>

namespace Quillet::Helpers {

namespace {

// One worker: records are written in the order they were queued.
QThreadPool& queue()
{
    // Created on first use and never deleted, so no static destructor waits for queued writes at
    // exit; WaitForWrites does that. The expiry of -1 keeps the worker thread alive between
    // records.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        return created;
    }();
    return *pool;
}

QString record(const QString& txt, const QString& methodName, const QString& trace)
{
    const auto crlf = QStringLiteral("\r\n");
    QString text = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    text += QStringLiteral("--------\r\nOS Version: ")
        + Platform::DeviceInformation::VersionText(Platform::DeviceInformation::OperatingSystemVersion());
    text += QStringLiteral("\r\n===\r\nDevice Family: ") + Platform::DeviceFamily();
    text += QStringLiteral("\r\n===\r\nManufacturer: ") + Platform::DeviceInformation::SystemManufacturer();
    text += QStringLiteral("\r\n===\r\nDevice Model: ") + Platform::DeviceInformation::SystemProductName();
    text += QStringLiteral("\r\n===\r\nApp Version: ") + Platform::Package::VersionText(Platform::Package::Version());
    text += QStringLiteral("\r\n===\r\nFunc: ") + methodName;
    text += QStringLiteral("\r\n===\r\nMessage:") + Logger::Redacted(txt);
    text += QStringLiteral("\r\n===\r\nTrace: ") + Logger::Redacted(trace);
    text += QStringLiteral("\r\n--------") + crlf;
    return text;
}

void append(const QString& path, const QString& entry)
{
    try {
        Platform::PrivateFile::EnsureFolder(QFileInfo(path).absolutePath());
        QString previous;
        QFile file(path);
        if (file.exists()) {
            // Returning here keeps the earlier records: going on with an empty previous would
            // replace the file with the new entry alone.
            if (!file.open(QIODevice::ReadOnly))
                return;
            previous = QString::fromUtf8(file.readAll());
            file.close();
        }
        // Trimming drops the blank lines an empty previous leaves at the top and the line break
        // that ends the entry, so the next record starts exactly one line break after this one.
        const QString text = (QStringLiteral("\r\n") + previous + QStringLiteral("\r\n") + entry).trimmed();
        Platform::PrivateFile::WriteAtomically(path, text.toUtf8());
    } catch (...) {
        // A log that cannot be written must not disturb what was being logged.
    }
}

} // namespace

QString Logger::LogFolder()
{
    return QDir(Platform::ApplicationData::LocalFolder()).filePath(QStringLiteral("Logs"));
}

QString Logger::FileName(const QDate& day)
{
    return QStringLiteral("%1_%2_%3.log").arg(day.year()).arg(day.month()).arg(day.day());
}

QString Logger::TodayFilePath()
{
    return QDir(LogFolder()).filePath(FileName(QDate::currentDate()));
}

QString Logger::Redacted(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"((?:https?|wss?)://[^\s"'<>]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral(R"(\b(OAuth|Bearer)\s+[^\s"',;]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chatToken(QStringLiteral(R"(\boauth:[^\s"',;]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Runs last, over text the other patterns have already treated. The lookahead skips values
    // that start with OAuth or Bearer: "Authorization: Bearer abc" is by then "Authorization:
    // Bearer …", and without it the word Bearer would be replaced too.
    static const QRegularExpression named(
        QStringLiteral(R"(([\w-]*(?:token|secret|password|passwd|pass|key|sig|signature|auth|cookie)[\w-]*"?\s*[=:]\s*"?)(?!(?:OAuth|Bearer)\s)[^\s"',;&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString hidden = QStringLiteral("…");

    QString result;
    qsizetype last = 0;
    // Addresses are handled first, while their text is still unaltered. The text between matches
    // is copied as it stands, and with no match the tail copy below takes the whole text.
    auto it = address.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        result += Platform::RedactedAddress(QUrl(match.captured(), QUrl::TolerantMode));
        last = match.capturedEnd();
    }
    result += text.mid(last);
    result.replace(scheme, QStringLiteral("\\1 ") + hidden);
    result.replace(chatToken, QStringLiteral("oauth:") + hidden);
    result.replace(named, QStringLiteral("\\1") + hidden);
    return result;
}

void Logger::LogText(QString txt, QString methodName, QString trace)
{
    const QString path = TodayFilePath();
    const QString entry = record(txt, methodName, trace);
    queue().start([path, entry] { append(path, entry); });
}

void Logger::WaitForWrites()
{
    queue().waitForDone();
}

} // namespace Quillet::Helpers
