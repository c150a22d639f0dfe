/*
 * Lists the registered tasks from the unit folder without asking systemd, so a timer file counts
 * whether or not it is enabled.
 */
#include "BackgroundTaskRegistration.h"

#include "SystemdUser.h"

#include <QDir>

namespace Platform {

QStringList BackgroundTaskRegistration::AllTasks()
{
    const QString suffix = QStringLiteral(".timer");
    const QStringList units = QDir(SystemdUser::UnitDir())
                                  .entryList({SystemdUser::UnitPrefix + QLatin1Char('*') + suffix},
                                             QDir::Files, QDir::Name);
    QStringList names;
    for (const QString& unit : units) {
        // Cuts off the prefix and suffix: corvane-tile.timer gives "tile", and a file with nothing
        // between them is skipped.
        const QString name = unit.mid(SystemdUser::UnitPrefix.size(),
                                      unit.size() - SystemdUser::UnitPrefix.size() - suffix.size());
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace Platform
