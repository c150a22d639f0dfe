#include <QCoreApplication>

#include <unistd.h>

namespace {

// Runs before the test main makes the application object, as the web engine requires: it
// shares OpenGL contexts, draws without a GPU, and as root it has to do without its sandbox.
struct WebEngineSetup {
    WebEngineSetup()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QByteArray flags = "--disable-gpu";
        if (::geteuid() == 0)
            flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
};

const WebEngineSetup setup;

} // namespace
