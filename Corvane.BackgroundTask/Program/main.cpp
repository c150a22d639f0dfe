#include "LiveTileTask.h"
#include "ToastActivationLauncher.h"

#include "Config/AppConfig.h"

#include "BackgroundTaskInstance.h"
#include "ToastNotifier.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const QString EntryPoint = QStringLiteral("Corvane.BackgroundTask.LiveTileTask");

int Seconds(const char* key, int fallback)
{
    try {
        return Corvane::Shared::AppConfig::Int(key);
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace

// The background program the user's service manager starts every 15 minutes, with the task's
// entry point as its argument. It always ends with status 0, as a background task leaves no
// report. After the run it stays while its toasts are on the screen, so a click on one still
// opens the channel, but never longer than "background.toastWaitSeconds"; a run that has not
// ended after "background.runTimeoutSeconds" is given up.
int main(int argc, char** argv)
{
    try {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("corvane"));
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1 && arguments.at(1) != EntryPoint) {
            std::fprintf(stderr, "corvane-background: no task %s\n", qPrintable(arguments.at(1)));
            return 0;
        }
        using std::chrono::seconds;
        const seconds runTimeout(Seconds("background.runTimeoutSeconds", 120));
        const seconds toastWait(Seconds("background.toastWaitSeconds", 600));

        Corvane::BackgroundTask::ToastActivationLauncher launcher;
        Platform::ToastNotifier& notifier = Platform::ToastNotifier::CreateToastNotifier();
        Platform::BackgroundTaskInstance instance;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        // Requests still on their way cannot be unwound; the process simply ends.
        QObject::connect(&giveUp, &QTimer::timeout, &application, [] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
        QObject::connect(&instance, &Platform::BackgroundTaskInstance::Completed, &application, [&] {
            giveUp.stop();
            if (notifier.IsIdle()) {
                QCoreApplication::quit();
                return;
            }
            QObject::connect(&notifier, &Platform::ToastNotifier::Idle, &application, &QCoreApplication::quit);
            QTimer::singleShot(toastWait, &application, &QCoreApplication::quit);
        });
        // The run starts once the event loop runs, so a run that ends at once can end it.
        QTimer::singleShot(0, &application, [&] {
            giveUp.start(runTimeout);
            Corvane::BackgroundTask::LiveTileTask::Run(instance);
        });
        QCoreApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-background: %s\n", e.what());
    } catch (...) {
    }
    return 0;
}
