#pragma once

#include <QString>
#include <QStringList>

namespace Platform::SystemdUser {

// The folder of the user's own unit files: $XDG_CONFIG_HOME/systemd/user.
QString UnitDir();

// The prefix of every unit this program writes ("corvane-<task>.timer").
inline const QString UnitPrefix = QStringLiteral("corvane-");

// Runs `systemctl --user <arguments>` (found through PATH, never through a shell) and waits for
// it a bounded time. True when it ran and exited with 0.
bool Run(const QStringList& arguments);

} // namespace Platform::SystemdUser
