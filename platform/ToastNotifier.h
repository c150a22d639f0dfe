#pragma once

#include "ToastContent.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Platform {

// Toasts as freedesktop notifications on the session bus (org.freedesktop.Notifications). A
// click on a toast raises Activation::Events() with a ToastNotification activation carrying the
// toast's launch argument. Without a notification server on the bus a toast is dropped
// without a word. A toast's picture is fetched here (http and https only, at most
// MaxImageBytes), scaled to the logo's size and sent as image data.
class ToastNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MaxImageBytes = 2 * 1024 * 1024;

    // The application's notifier on the session bus, unless SetApplicationNotifier named
    // another.
    static ToastNotifier& CreateToastNotifier();
    // Tests record the toasts instead; nullptr goes back to the session bus.
    static void SetApplicationNotifier(ToastNotifier* notifier);

    // A notifier on another bus (a private bus in the tests).
    explicit ToastNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ToastNotifier() override;

    // Sends the toast; returns at once, the toast follows when its image has been fetched.
    virtual void Show(ToastContent content);

    // No toast is on its way to the server and every toast shown has been closed.
    bool IsIdle() const { return _sending == 0 && _shown.isEmpty(); }

signals:
    // IsIdle() has become true.
    void Idle();

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);
    void OnNotificationClosed(uint id, uint reason);

private:
    QCoro::Task<> ShowAsync(ToastContent content);
    void SendingEnded();

    QDBusConnection _bus;
    // Shown toasts by the server's id, with their launch arguments.
    QHash<uint, QString> _shown;
    int _sending = 0;
};

} // namespace Platform
