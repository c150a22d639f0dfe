#pragma once

#include "Activation.h"

#include <QObject>
#include <QString>

namespace Corvane::BackgroundTask {

// Opens what a toast of the background program was clicked for. The running program is handed
// the toast activation; when none runs, `corvane` (beside this program) is started with the
// channel login as its one argument, never through a shell. An argument that is not a channel
// login is dropped, so the click only brings the program forward.
class ToastActivationLauncher : public QObject {
    Q_OBJECT
public:
    // Listens to the toast activations of this process.
    explicit ToastActivationLauncher(QObject* parent = nullptr);

    void Open(const Platform::ActivatedEventArgs& args);

    // The program started when none runs; tests name another (empty: the default).
    static QString Program();
    static void SetProgram(const QString& path);
};

} // namespace Corvane::BackgroundTask
