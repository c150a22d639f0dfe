#pragma once

#include "Data/AppSettings.h"

#include "Activation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace Platform {
class Frame;
}

namespace Corvane {

enum class DeviceFamily { Desktop = 0, Mobile = 1, Xbox = 2, Unknown = 3 };

// The application object: made once by the program's main after the QApplication, before the
// first launch is handled. It owns the main window, whose content becomes the root frame at
// the first launch or activation. Its statics are the application-wide state of the shell.
class App : public QObject {
    Q_OBJECT
public:
    // Writes the first-run settings, makes the session id and applies the stored main theme.
    App();
    ~App() override;

    // The remote feature document of the last launch or activation; null until the first one
    // has fetched it.
    static inline std::shared_ptr<::Corvane::AppSettings> AppSettings;
    // The presence-session id: 16 random characters, made once per process.
    static inline QString SessionId;

    // The device family, worked out anew on every call: exactly "Windows.Xbox" is Xbox,
    // exactly "Windows.Mobile" is Mobile, every other text is Desktop.
    static DeviceFamily Device();

    // A launch: prepares the window, creates the root frame, opens the main page with the
    // launch argument when the frame shows nothing yet, shows the window, fetches the feature
    // document, starts the stored token's validation (not awaited) and registers the
    // notification channel.
    QCoro::Task<> OnLaunched(Platform::ActivatedEventArgs e);
    // A protocol activation completes a waiting web sign-in; a toast activation opens the
    // player on the toast's channel (the main page first, when the toast started the program).
    QCoro::Task<> OnActivated(Platform::ActivatedEventArgs args);
    // Stores the feature document, turns the ad library's gate off for good, hands it the
    // document's network switches and initialises the AdDuplex client. Never fails.
    static QCoro::Task<> InitSettings();

    // A launch or toast argument names a channel only when it is a channel login: 1 to 25
    // letters, digits or underscores. Anything else is taken as no argument.
    static QString ChannelLoginArgument(const QString& argument);

    QWidget* Window() const { return _window; }
    // The window's content once the first launch or activation has made it; null before.
    Platform::Frame* RootFrame() const;

private:
    // What a launch and an activation share: the window, what the start shows in the root
    // frame and the window brought forward first, then the feature document (and, for a
    // launch, the token's validation started) and the notification channel registered. A failure of
    // any step is reported and ends the start.
    QCoro::Task<> Start(Platform::ActivatedEventArgs args, bool launched);
    void ShowLaunch(Platform::Frame* frame, const Platform::ActivatedEventArgs& args);
    void ShowActivation(Platform::Frame* frame, const Platform::ActivatedEventArgs& args);
    void PrepareWindow();
    Platform::Frame* EnsureRootFrame();
    void ActivateWindow();
    void OnNavigationFailed(const QString& pageTypeName, const QString& message);

    QPointer<QWidget> _window;
    QPointer<QVBoxLayout> _windowLayout;
    QPointer<QLabel> _failureText;
    QPointer<Platform::Frame> _rootFrame;
};

} // namespace Corvane
