#pragma once

#include <QDate>
#include <QString>

#include <source_location>

namespace Quillet::Helpers {

// The daily log of failures: folder "Logs" of the local folder, one file per day named
// "{year}_{month}_{day}.log" (no leading zeros). Every record is appended through one queue, so
// records from several threads are never lost or interleaved.
//
// The log never holds secrets: addresses lose their query and user information, and tokens,
// passwords, keys and signatures written as "name=value", "name: value", "OAuth …",
// "Bearer …" or "oauth:…" lose their value. Callers pass no message text of the viewer's.
class Logger {
public:
    // Fire-and-forget: queues one record; failures of the write are dropped quietly and leave
    // the file as it was.
    static void LogText(QString txt, QString methodName = QString::fromUtf8(std::source_location::current().function_name()),
                        QString trace = {});

    static QString LogFolder();
    static QString FileName(const QDate& day);
    // The path of today's file (which may not exist yet).
    static QString TodayFilePath();

    // The text with secrets taken out (see above).
    static QString Redacted(const QString& text);

    // Waits until every queued record is written (for the tests and before the program ends).
    static void WaitForWrites();
};

} // namespace Quillet::Helpers
