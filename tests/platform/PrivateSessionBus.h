#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "WaitUntil.h"

// A D-Bus session bus of the test's own: a dbus-daemon started for the test and stopped with
// it, so nothing reaches the desktop's bus. Connections are made and closed per test.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) {
            reason_ = QStringLiteral("dbus-daemon is not installed");
            return;
        }
        daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(5000)) {
            reason_ = QStringLiteral("dbus-daemon did not start");
            return;
        }
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
        if (address_.isEmpty())
            reason_ = QStringLiteral("dbus-daemon printed no address");
    }

    ~PrivateSessionBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished(5000);
            }
        }
    }

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool IsUp() const { return reason_.isEmpty(); }
    QString Reason() const { return reason_; }

    // A new connection of its own to the bus (one per party, as separate programs would have).
    QDBusConnection Connect()
    {
        static int serial = 0;
        const QString name = QStringLiteral("corvane-test-bus-%1").arg(++serial);
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    // Calls and waits for the answer with the event loop running, so a service on another
    // connection of this same thread can answer.
    static QDBusMessage Call(QDBusConnection& connection, const QDBusMessage& call)
    {
        QDBusPendingCallWatcher watcher(connection.asyncCall(call));
        CorvaneFakes::WaitUntil([&] { return watcher.isFinished(); }, 5000);
        return watcher.isFinished() ? watcher.reply() : QDBusMessage();
    }

private:
    QProcess daemon_;
    QString address_;
    QString reason_;
    QStringList names_;
};
