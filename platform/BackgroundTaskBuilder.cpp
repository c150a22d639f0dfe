/*
 * Turns a task description into a systemd service and timer pair and hands the timer to the user's
 * service manager. Register checks the name, entry point, trigger and program path before it
 * touches the disk, then writes both files, reloads systemd and starts the timer. IsRegistered
 * builds the same two texts through ServiceUnit and TimerUnit and compares them with the files, so
 * both builders must give identical text for identical settings.
 */
#include "BackgroundTaskBuilder.h"

#include "BackgroundExecutionManager.h"
#include "SystemdUser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace Platform {

namespace {

bool Matches(const QString& text, const QString& pattern)
{
    // Anchoring makes the pattern cover the whole text: "a/b" fails instead of matching on its
    // "a".
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// One argument of a unit's ExecStart: in double quotes with \ and " escaped, and % and $
// doubled so systemd expands neither its %-codes nor variables in it.
QString ExecArgument(const QString& argument)
{
    QString quoted;
    // For example, a"b%c comes out as "a\"b%%c", outer quotes included.
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%') || c == QLatin1Char('$'))
            quoted += c;
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void WriteUnit(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier unit as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Cannot write the unit file " + path.toStdString());
}

} // namespace

void BackgroundTaskBuilder::AddCondition(SystemConditionType condition)
{
    if (condition == SystemConditionType::InternetAvailable)
        _needsInternet = true;
}

QString BackgroundTaskBuilder::UnitBase() const
{
    return SystemdUser::UnitDir() + QLatin1Char('/') + SystemdUser::UnitPrefix + Name;
}

bool BackgroundTaskBuilder::IsRegistered() const
{
    // TimerUnit dereferences the trigger, so it must not be reached without one.
    if (!_trigger)
        return false;
    const auto holds = [](const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == text.toUtf8();
    };
    const QString base = UnitBase();
    return holds(base + QStringLiteral(".service"), ServiceUnit(BackgroundExecutionManager::BackgroundProgram()))
        && holds(base + QStringLiteral(".timer"), TimerUnit());
}

QString BackgroundTaskBuilder::ServiceUnit(const QString& program) const
{
    QString unit = QStringLiteral("[Unit]\nDescription=Corvane background task %1\n").arg(Name);
    if (_needsInternet)
        unit += QStringLiteral("After=network-online.target\nWants=network-online.target\n");
    // Both values go in through one arg call, so a "%2" inside the program's path is not taken for
    // a placeholder.
    unit += QStringLiteral("\n[Service]\nType=oneshot\nExecStart=%1 %2\n")
                .arg(ExecArgument(program), ExecArgument(TaskEntryPoint));
    return unit;
}

QString BackgroundTaskBuilder::TimerUnit() const
{
    const int minutes = _trigger->FreshnessMinutes;
    QString unit = QStringLiteral("[Unit]\nDescription=Corvane background task %1\n\n[Timer]\n").arg(Name);
    // OnActiveSec counts from the timer's own start and fires once. The repeating form needs both
    // lines: OnBootSec gives the first run and OnUnitActiveSec each later one, counted from the
    // service's last start. With 15 minutes on a machine already up for an hour, the first run
    // comes at once.
    if (_trigger->OneShot)
        unit += QStringLiteral("OnActiveSec=%1min\n").arg(minutes);
    else
        unit += QStringLiteral("OnBootSec=%1min\nOnUnitActiveSec=%1min\n").arg(minutes);
    unit += QStringLiteral("Unit=%1%2.service\n\n[Install]\nWantedBy=timers.target\n")
                .arg(SystemdUser::UnitPrefix, Name);
    return unit;
}

BackgroundTaskRegistration BackgroundTaskBuilder::Register()
{
    if (!Matches(Name, QStringLiteral("[A-Za-z0-9_-]{1,64}")))
        throw std::invalid_argument("A background task's name may hold only letters, digits, _ and -");
    if (!Matches(TaskEntryPoint, QStringLiteral("[A-Za-z0-9._-]{1,200}")))
        throw std::invalid_argument("A background task's entry point may hold only letters, digits, ., _ and -");
    if (!_trigger || _trigger->FreshnessMinutes < 1)
        throw std::invalid_argument("A background task needs a time trigger of at least one minute");
    const QString program = BackgroundExecutionManager::BackgroundProgram();
    // A line break would end the ExecStart line and let the rest be read as another directive;
    // ExecArgument does not escape it.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')))
        throw std::invalid_argument("The background program's path cannot be written into a unit");

    const QString dir = SystemdUser::UnitDir();
    if (!QDir().mkpath(dir))
        throw std::runtime_error("Cannot make the folder " + dir.toStdString());
    const QString base = UnitBase();
    // The service first: the timer must never name a service that is not there.
    WriteUnit(base + QStringLiteral(".service"), ServiceUnit(program));
    WriteUnit(base + QStringLiteral(".timer"), TimerUnit());

    // The reload comes first so that systemd knows the new files when it is told to enable the
    // timer.
    SystemdUser::Run({QStringLiteral("daemon-reload")});
    SystemdUser::Run({QStringLiteral("enable"), QStringLiteral("--now"), SystemdUser::UnitPrefix + Name + QStringLiteral(".timer")});
    return BackgroundTaskRegistration(Name);
}

} // namespace Platform
