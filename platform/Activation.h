#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// How the application was started or brought forward. The values are those other parts of the
// program compare with.
enum class ActivationKind { Launch = 0, Protocol = 4, ToastNotification = 1010 };

// One launch or activation. Argument is the launch argument (a channel login, or empty), the
// whole "corvane:" address of a protocol activation, or the argument of a clicked toast.
struct ActivatedEventArgs {
    ActivationKind Kind = ActivationKind::Launch;
    QString Argument;
};

// The application-wide activation event. Subscribers are called on the UI thread.
class ActivationEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Raises Activated with `args`: at once on the UI thread, posted to it from any other thread.
    // The toast layer calls this when a toast is clicked.
    void Raise(const Platform::ActivatedEventArgs& args);

signals:
    void Activated(const Platform::ActivatedEventArgs& args);
};

// One running instance per user. The first instance listens on a local socket in a folder only
// its user can enter; later starts hand their activation over to it and quit. The primary
// raises Events().Activated for every activation it is handed.
class Activation {
public:
    static inline const QString UrlScheme = QStringLiteral("corvane");

    // The activation a command line asks for (program name first): no argument is a Launch
    // with empty text, an argument that starts with "corvane:" a Protocol activation with that
    // address, any other argument a Launch with it.
    static ActivatedEventArgs FromCommandLine(const QStringList& arguments);

    // Makes this process the primary instance and returns true, or returns false when another
    // instance of this user is running (it answers on the socket). A socket left behind by an
    // instance that crashed is removed. When no private folder for the socket can be had the
    // process runs on its own and true is returned. `serverName` (letters, digits, ".", "_",
    // "-") names another socket, for tests; empty is the program's own.
    static bool RegisterInstance(const QString& serverName = {});

    // Hands `args` to the running primary instance and waits (bounded) for its receipt.
    // False when no primary answered or the argument is too long to hand over.
    static bool ForwardToPrimary(const ActivatedEventArgs& args, const QString& serverName = {});

    // Stops listening (the socket file is removed); a later RegisterInstance may listen again.
    static void UnregisterInstance();

    // The socket of `serverName` in this user's private runtime folder, or empty when that
    // folder cannot be made safe or the name is not allowed.
    static QString SocketPath(const QString& serverName = {});

    // Makes this program the handler of "corvane:" addresses for the desktop: writes
    // $XDG_DATA_HOME/applications/corvane.desktop when it is absent or differs, and then asks
    // xdg-mime to make it the default handler. Every failure is silent.
    static void RegisterUrlScheme();

    static ActivationEvents& Events();

    // `program` as the command of a desktop entry's Exec key: quoted and escaped as that format
    // wants it. Nullopt for a path with a line break, which no Exec value can hold.
    static std::optional<QString> DesktopExec(const QString& program);
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::ActivatedEventArgs)
