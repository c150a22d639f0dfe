#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace Corvane {

// A group of changes of one release under its heading.
struct Log {
    QString Name;
    QStringList Data;
};

CV_JSON_TABLE(Log, CV_FIELD(Name, "Name"), CV_FIELD(Data, "Data"))

// One release.
struct ChangeLog {
    QDateTime UpdatedDate;
    QList<Log> Logs;
};

CV_JSON_TABLE(ChangeLog, CV_FIELD(UpdatedDate, "UpdatedDate"), CV_FIELD(Logs, "Logs"))

// The packaged change log: the releases, newest first as the file orders them, the changes to
// come and the known bugs.
struct ChangeLogData {
    qint64 Version = 0;
    QList<ChangeLog> ChangeLogs;
    QStringList Incomming;
    QStringList KnownBugs;
};

CV_JSON_TABLE(ChangeLogData, CV_FIELD(Version, "Version"), CV_FIELD(ChangeLogs, "ChangeLogs"),
              CV_FIELD(Incomming, "Incomming"), CV_FIELD(KnownBugs, "KnownBugs"))

} // namespace Corvane
