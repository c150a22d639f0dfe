#pragma once

#include "BackgroundTaskRegistration.h"

#include <QList>
#include <QString>

#include <optional>

namespace Platform {

// Runs the task every FreshnessMinutes (or once, that long after registration, when OneShot).
struct TimeTrigger {
    int FreshnessMinutes = 15;
    bool OneShot = false;
};

enum class SystemConditionType { InternetAvailable };

// Describes a background task and registers it as a pair of units of the user's service
// manager: corvane-<Name>.service, which runs the background program with TaskEntryPoint as
// its argument, and corvane-<Name>.timer, which starts it.
class BackgroundTaskBuilder {
public:
    // Letters, digits, "_" and "-" only, so the name is a unit name as it stands.
    QString Name;
    // Letters, digits, ".", "_" and "-" (a type name such as "Corvane.BackgroundTask.LiveTileTask").
    QString TaskEntryPoint;

    void SetTrigger(TimeTrigger trigger) { _trigger = trigger; }
    void AddCondition(SystemConditionType condition);

    // Writes both unit files, then reloads the user's service manager and enables and starts
    // the timer (failures of systemctl are silent: the files stay for its next start). Throws
    // std::invalid_argument for a name or entry point outside the allowed characters, a
    // missing trigger or one of less than a minute, and std::runtime_error when the unit files
    // cannot be written.
    BackgroundTaskRegistration Register();

    // Whether both unit files are in place with what Register would write now: the same
    // background program path, trigger and condition.
    bool IsRegistered() const;

private:
    QString UnitBase() const;
    QString ServiceUnit(const QString& program) const;
    QString TimerUnit() const;

    std::optional<TimeTrigger> _trigger;
    bool _needsInternet = false;
};

} // namespace Platform
