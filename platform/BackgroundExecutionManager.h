#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace Platform {

// The values callers compare with (4 and 5 let a task be registered).
enum class BackgroundAccessStatus {
    Unspecified = 0,
    AlwaysAllowed = 4,
    AllowedSubjectToSystemPolicy = 5,
    DeniedBySystemPolicy = 6,
    DeniedByUser = 7,
};

// Background tasks run as the separate program `corvane-background`, started by timer units of
// the user's service manager (systemd --user).
class BackgroundExecutionManager {
public:
    static inline const QString ProgramName = QStringLiteral("corvane-background");

    // AlwaysAllowed when the background program is there and executable and the user's
    // service manager answers (`systemctl --user is-system-running`, bounded wait); otherwise
    // DeniedBySystemPolicy.
    static QCoro::Task<BackgroundAccessStatus> RequestAccessAsync();

    // The background program: `corvane-background` beside the running program, unless
    // SetBackgroundProgram named another (tests; an empty path goes back to the default).
    static QString BackgroundProgram();
    static void SetBackgroundProgram(const QString& path);
};

} // namespace Platform
