#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace CorvaneFakes {

// A D-Bus daemon of the test's own, so notifications never reach the desktop of the person
// running the tests. Its configuration activates no services: a name is there only when a test
// registers it.
class PrivateSessionBus {
public:
    // Whether a dbus-daemon program is installed.
    static bool Available();

    // Starts the daemon; throws std::runtime_error when it does not come up within 5 s.
    PrivateSessionBus();
    ~PrivateSessionBus();

    QString Address() const { return address_; }
    // A new connection of this process to the bus, under its own connection name.
    QDBusConnection Connect(const QString& name);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// The freedesktop notification server (org.freedesktop.Notifications) on a bus, recording every
// Notify call. Ids count from 1.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Registers the service and the object on `bus`; throws std::runtime_error if it cannot.
    explicit FakeNotificationServer(QDBusConnection bus, QStringList capabilities = {});
    ~FakeNotificationServer() override;

    QList<Notification> Received() const { return received_; }
    // Runs the event loop until `count` notifications have arrived (at most timeoutMs).
    bool WaitForNotifications(int count, int timeoutMs = 5000);

    // Emits ActionInvoked as the server does when the user clicks a notification.
    void InvokeAction(uint id, const QString& actionKey);

    // The "image-data" hint read back as a picture; nullopt when there is none.
    static std::optional<QImage> ImageOf(const QVariantMap& hints);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities() const { return capabilities_; }
    void CloseNotification(uint id);

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    QList<Notification> received_;
};

} // namespace CorvaneFakes
