#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace Platform {

// A registered background task: a timer unit corvane-<Name>.timer of the user's service
// manager, with its service unit beside it.
class BackgroundTaskRegistration {
public:
    explicit BackgroundTaskRegistration(QString name) : _name(std::move(name)) {}

    QString Name() const { return _name; }

    // The names of the registered tasks: the corvane-<name>.timer units in
    // $XDG_CONFIG_HOME/systemd/user, sorted.
    static QStringList AllTasks();

private:
    QString _name;
};

} // namespace Platform
