#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

// corvane-fake-service as a child process, shared by every journey of the run: started once,
// restarted by the journeys that need a fresh one, stopped when the run ends. While it runs, the
// program's configuration points at it.
class StandInProgram {
public:
    static StandInProgram& Shared();

    // Starts the program unless it runs; an empty text on success, else what went wrong.
    QString Start();
    // Stops it (SIGTERM, bounded) and forgets its configuration.
    void Stop();
    bool IsRunning() const { return process_.state() != QProcess::NotRunning; }

private:
    StandInProgram() = default;

    QTemporaryDir folder_;
    QProcess process_;
};
