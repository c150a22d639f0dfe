#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Platform {

// What one toast shows. Every text is plain: nothing in it is read as markup.
struct ToastContent {
    // Given back on activation: a channel login, or empty for a toast that only brings the
    // program forward.
    QString Launch;
    // The title first, then the lines of the body.
    QStringList Texts;
    // An image beside the texts (http, https or file addresses), drawn round when asked.
    std::optional<QUrl> AppLogo;
    bool CircleLogo = false;
};

// Toasts as freedesktop notifications on the session bus (org.freedesktop.Notifications). A
// click on a toast raises Activation::Events() with a ToastNotification activation carrying the
// toast's launch argument. Without a notification
// server on the bus a toast is dropped without a word.
class ToastNotifier : public QObject {
    Q_OBJECT
public:
    // The application's notifier on the session bus.
    static ToastNotifier& CreateToastNotifier();

    // A notifier on another bus (a private bus in the tests).
    explicit ToastNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ToastNotifier() override;

    // Sends the toast; returns at once, the toast follows when its image has been fetched.
    void Show(ToastContent content);

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);
    void OnNotificationClosed(uint id, uint reason);

private:
    QCoro::Task<> ShowAsync(ToastContent content);

    QDBusConnection _bus;
    // Shown toasts by the server's id, with their launch arguments.
    QHash<uint, QString> _shown;
};

} // namespace Platform
