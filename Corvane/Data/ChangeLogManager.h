#pragma once

#include "Data/ChangeLogData.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Reads the change log packaged with the program (":/Data/Files/change_logs.json").
namespace ChangeLogManager {

// The file GetLogs reads: the packaged change log (tests point it elsewhere).
inline QString LogsFile = QStringLiteral(":/Data/Files/change_logs.json");

// The change log of LogsFile; an unreadable one gives an empty log (no releases, nothing
// planned, no known bugs).
QCoro::Task<ChangeLogData> GetLogs();

// The change log in `text`, or an empty log when the text is not one.
ChangeLogData ReadLogs(const QByteArray& text);

} // namespace ChangeLogManager

} // namespace Corvane
