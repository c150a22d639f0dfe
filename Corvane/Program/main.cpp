#include "App.h"
#include "Helpers/LiveTileTray.h"
#include "Views/BrowsePages.h"
#include "Views/SocialPages.h"

#include "Activation.h"
#include "ApplicationView.h"
#include "IconTheme.h"

#include <QApplication>

// One instance per user: a later start hands its argument (a channel login, or a "corvane:"
// address) to the running one and ends. Closing the main window ends the program.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    Platform::IconTheme::Install();

    const Platform::ActivatedEventArgs launch = Platform::Activation::FromCommandLine(QApplication::arguments());
    if (!Platform::Activation::RegisterInstance())
        return Platform::Activation::ForwardToPrimary(launch) ? 0 : 1;
    Platform::Activation::RegisterUrlScheme();

    Corvane::RegisterBrowsePages();
    Corvane::RegisterSocialPages();
    Corvane::App app;
    Corvane::LiveTileTray tray(app.Window());
    QObject::connect(&Platform::Activation::Events(), &Platform::ActivationEvents::Activated, &app,
                     [&app](const Platform::ActivatedEventArgs& args) { app.OnActivated(args); });
    QObject::connect(&Platform::ApplicationView::GetForCurrentView(), &Platform::ApplicationView::Consolidated,
                     &application, &QCoreApplication::quit);

    // The first start is a launch whatever its argument: an address that is no channel login
    // opens the main page with no channel.
    app.OnLaunched(launch);
    const int status = QApplication::exec();
    Platform::Activation::UnregisterInstance();
    return status;
}
