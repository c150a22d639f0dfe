#pragma once

// The application object of the benchmarks that drive the application's widgets and player:
// widgets without a screen, settings in a folder of this run, and no desktop bus, so a
// benchmark leaves nothing behind and shows nothing in the desktop's media controls.

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

namespace BenchApp {

class OffscreenApp {
public:
    // `argc` must outlive the object, as the application object's does.
    OffscreenApp(int& argc, char** argv) : prepared_(Prepare(home_)), app_(argc, argv) {}

    OffscreenApp(const OffscreenApp&) = delete;
    OffscreenApp& operator=(const OffscreenApp&) = delete;

private:
    // Runs before the application object is made, which reads the environment.
    static bool Prepare(const QTemporaryDir& home)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        return true;
    }

    // The private home outlives the application object.
    QTemporaryDir home_;
    bool prepared_;
    QApplication app_;
};

} // namespace BenchApp
