#include "TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace CorvaneTest {
QString& homeDirSlot();
}

// Every test executable runs with its own empty home, so settings, tokens and configuration
// of the person running the tests are never read or changed.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray path = home.path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    qputenv("XDG_RUNTIME_DIR", path + "/runtime");
    qunsetenv("CORVANE_CONFIG");
    // Tests that need a session bus start a private one; none may reach the desktop's own bus
    // (a toast or a screensaver inhibit there would be real).
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CorvaneTest::homeDirSlot() = home.path();

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A short turn of the event loop lets the network layer take note of connections that the
    // tests' stand-in servers closed and delete the replies it let go, so none of it is still
    // on its way when the program exits (the leak checker would report it).
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
    app.exec();
    return result;
}
