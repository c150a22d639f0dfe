// corvane-fake-service: the stand-in services of the tests as a program, answering with sample
// data, so that Corvane can be tried and shown without the real service. It listens on
// 127.0.0.1, writes a configuration that points the program at itself and runs until it is
// stopped (SIGTERM or SIGINT).

#include "DemoServices.h"
#include "SampleData.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char usage[] =
    "usage: corvane-fake-service [--write-config <path>]\n"
    "Starts the stand-in services on 127.0.0.1 with sample data and runs until stopped\n"
    "(SIGTERM or Ctrl-C). --write-config writes the configuration that points Corvane at them\n"
    "to <path> (run Corvane with CORVANE_CONFIG=<path>); the file is removed again on exit.\n";

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop; the signal handler only writes to a socket, which the
// loop reads.
bool QuitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

bool WriteConfig(const QString& path, const CorvaneFakeService::Json& config)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::fromStdString(config.dump(2)) + '\n');
    return file.commit();
}

void Print(FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    // Only pictures are drawn, never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList arguments = app.arguments().mid(1);
    QString configPath;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--write-config") && !arguments.isEmpty()) {
            configPath = arguments.takeFirst();
        } else {
            std::fputs(usage, argument == QLatin1String("--help") ? stdout : stderr);
            return argument == QLatin1String("--help") ? 0 : exitUsage;
        }
    }
    if (!QuitOnSignals(app)) {
        Print(stderr, QStringLiteral("corvane-fake-service: cannot watch for signals"));
        return exitFailure;
    }

    try {
        CorvaneFakeService::SampleData data;
        CorvaneFakeService::DemoServices services(data);
        if (const QString failure = services.PrepareMedia(); !failure.isEmpty())
            Print(stderr, QStringLiteral("corvane-fake-service: no playable media (%1); everything else works")
                              .arg(failure));
        Print(stdout, services.Summary());
        Print(stdout, QStringLiteral("corvane-fake-service: demo sign-in: user name \"%1\", password \"%2\"")
                          .arg(CorvaneFakeService::DemoServices::DemoLogin(),
                               CorvaneFakeService::DemoServices::DemoPassword()));
        // Last, so that whoever waits for the file finds the lines above already written.
        if (!configPath.isEmpty() && !WriteConfig(configPath, services.Config())) {
            Print(stderr, QStringLiteral("corvane-fake-service: cannot write the configuration to %1").arg(configPath));
            return exitFailure;
        }
        const int result = app.exec();
        if (!configPath.isEmpty())
            QFile::remove(configPath);
        return result;
    } catch (const std::exception& failure) {
        Print(stderr, QStringLiteral("corvane-fake-service: %1").arg(QString::fromLocal8Bit(failure.what())));
        return exitFailure;
    }
}
