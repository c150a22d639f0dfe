#pragma once

#include "Data/AppSettings.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Corvane {

enum class DeviceFamily { Desktop = 0, Mobile = 1, Xbox = 2, Unknown = 3 };

// The application object: made once by the program's main after the QApplication, before the
// first launch is handled. Its statics are the application-wide state of the shell.
class App : public QObject {
    Q_OBJECT
public:
    // Writes the first-run settings, makes the session id and applies the stored main theme.
    App();

    // The remote feature document of the last launch or activation; null until the first one
    // has fetched it.
    static inline std::shared_ptr<::Corvane::AppSettings> AppSettings;
    // The presence-session id: 16 random characters, made once per process.
    static inline QString SessionId;

    // The device family, worked out anew on every call: exactly "Windows.Xbox" is Xbox,
    // exactly "Windows.Mobile" is Mobile, every other text is Desktop.
    static DeviceFamily Device();
};

} // namespace Corvane
