/*
 * Turns a toast click into an open channel: the constructor subscribes to activations, Open checks
 * the argument and forwards it to a running program, and a new process is started only when
 * forwarding reports false.
 */
#include "ToastActivationLauncher.h"

#include "ChannelLogin.h"

#include <QCoreApplication>
#include <QProcess>

namespace Corvane::BackgroundTask {

namespace {

// The static lives inside the function, so it is built on first use, whatever the order of static
// initialisation.
QString& ProgramOverride()
{
    static QString path;
    return path;
}

} // namespace

ToastActivationLauncher::ToastActivationLauncher(QObject* parent)
    : QObject(parent)
{
    // Passing this as the context ends the connection when the launcher is destroyed.
    connect(&Platform::Activation::Events(), &Platform::ActivationEvents::Activated, this,
            [this](const Platform::ActivatedEventArgs& args) {
                if (args.Kind == Platform::ActivationKind::ToastNotification)
                    Open(args);
            });
}

void ToastActivationLauncher::Open(const Platform::ActivatedEventArgs& args)
{
    // An argument that fails the check still goes on as an empty login, which becomes an empty
    // argument list below.
    const QString login = Shared::ChannelLogin::IsChannelLogin(args.Argument) ? args.Argument : QString();
    if (Platform::Activation::ForwardToPrimary({Platform::ActivationKind::ToastNotification, login}))
        return;
    QProcess::startDetached(Program(), login.isEmpty() ? QStringList() : QStringList{login});
}

QString ToastActivationLauncher::Program()
{
    if (!ProgramOverride().isEmpty())
        return ProgramOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/corvane");
}

void ToastActivationLauncher::SetProgram(const QString& path)
{
    ProgramOverride() = path;
}

} // namespace Corvane::BackgroundTask
