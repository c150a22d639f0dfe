#include "Activation.h"

#include "WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

using namespace Platform;

// Collects the activations the primary raises.
struct ActivationLog {
    ActivationLog()
    {
        // The connection has no context object, so Qt would keep calling the lambda after the log
        // is gone; the destructor cuts it by its handle.
        connection = QObject::connect(&Activation::Events(), &ActivationEvents::Activated,
                                      [this](const ActivatedEventArgs& args) {
                                          received.append(args);
                                          // The flag can only go from true to false, so a single
                                          // arrival on another thread is remembered.
                                          onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
                                      });
    }
    ~ActivationLog() { QObject::disconnect(connection); }

    QList<ActivatedEventArgs> received;
    bool onUiThread = true;
    QMetaObject::Connection connection;
};

// Arguments is the whole command line with the program name first, and Argument is the text
// expected to be carried on.
struct CommandLineCase {
    QStringList Arguments;
    ActivationKind Kind;
    QString Argument;
};

class FromCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(FromCommandLineTest, ReadsTheActivation)
{
    const ActivatedEventArgs args = Activation::FromCommandLine(GetParam().Arguments);
    // The casts give gtest plain numbers to compare and print.
    EXPECT_EQ(int(args.Kind), int(GetParam().Kind));
    EXPECT_EQ(args.Argument, GetParam().Argument);
}

// The first argument after the program name decides, and later ones are ignored. It is a Protocol
// activation only when the scheme is exactly corvane, in upper or lower case, so "CORVANE:done"
// counts while "corvanex:done" and an https address stay Launch arguments. In both kinds the text
// is kept as typed. A list without even a program name gives an empty Launch.
INSTANTIATE_TEST_SUITE_P(
    Arguments, FromCommandLineTest,
    ::testing::Values(CommandLineCase{{}, ActivationKind::Launch, ""},
                      CommandLineCase{{"corvane"}, ActivationKind::Launch, ""},
                      CommandLineCase{{"corvane", "somechannel"}, ActivationKind::Launch, "somechannel"},
                      CommandLineCase{{"corvane", "first", "second"}, ActivationKind::Launch, "first"},
                      CommandLineCase{{"corvane", "corvane://auth#access_token=abc&state=x"},
                                      ActivationKind::Protocol, "corvane://auth#access_token=abc&state=x"},
                      CommandLineCase{{"corvane", "CORVANE:done"}, ActivationKind::Protocol, "CORVANE:done"},
                      CommandLineCase{{"corvane", "corvanex:done"}, ActivationKind::Launch, "corvanex:done"},
                      CommandLineCase{{"corvane", "https://example.com/"}, ActivationKind::Launch,
                                      "https://example.com/"}));

class ActivationTest : public ::testing::Test {
protected:
    // The registration belongs to the process, not to the fixture, so it is dropped here before
    // the next test registers another name.
    void TearDown() override { Activation::UnregisterInstance(); }

    // A socket name no other test uses.
    static QString UniqueName(const char* what)
    {
        // The tag keeps tests in one run apart, and the process id keeps runs at the same time
        // apart.
        return QStringLiteral("test-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
    }

    // Runs the second start and gives its exit status (-1 when it did not finish in time).
    static int RunSecondStart(const QString& serverName, const QStringList& arguments)
    {
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.start(QStringLiteral(ACTIVATION_CLIENT), QStringList{serverName} + arguments);
        // The primary that has to answer the client lives in this same process, so the wait polls
        // instead of blocking in waitForFinished.
        const bool finished = WaitUntil([&] { return client.state() == QProcess::NotRunning; }, 20000);
        if (!finished) {
            client.kill();
            client.waitForFinished(3000);
            return -1;
        }
        // A crash also gives -1, which keeps it apart from 0 (handed over) and 1 (no primary
        // found).
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }
};

TEST_F(ActivationTest, SecondStartHandsItsCommandLineToThePrimary)
{
    const QString name = UniqueName("forward");
    ASSERT_TRUE(Activation::RegisterInstance(name));
    ActivationLog log;

    EXPECT_EQ(RunSecondStart(name, {"somechannel"}), 0);
    EXPECT_EQ(RunSecondStart(name, {"corvane://auth#access_token=t0k3n"}), 0);
    // A start without arguments is still handed over, and arrives as a Launch with an empty
    // argument.
    EXPECT_EQ(RunSecondStart(name, {}), 0);

    // Each start has ended before the next begins, so the three can be checked in that order.
    ASSERT_TRUE(WaitUntil([&] { return log.received.size() == 3; }));
    EXPECT_EQ(int(log.received[0].Kind), int(ActivationKind::Launch));
    EXPECT_EQ(log.received[0].Argument, "somechannel");
    EXPECT_EQ(int(log.received[1].Kind), int(ActivationKind::Protocol));
    EXPECT_EQ(log.received[1].Argument, "corvane://auth#access_token=t0k3n");
    EXPECT_EQ(int(log.received[2].Kind), int(ActivationKind::Launch));
    EXPECT_EQ(log.received[2].Argument, "");
    EXPECT_TRUE(log.onUiThread);
}

TEST_F(ActivationTest, FirstStartBecomesThePrimary)
{
    // Nobody has registered this name, so the client finds no one to hand its argument to and
    // exits with 1.
    EXPECT_EQ(RunSecondStart(UniqueName("alone"), {"somechannel"}), 1);
}

TEST_F(ActivationTest, AnotherListeningInstanceKeepsThisOneSecondary)
{
    const QString name = UniqueName("taken");
    const QString path = Activation::SocketPath(name);
    ASSERT_FALSE(path.isEmpty());
    QLocalServer other;
    // A plain server at the socket path stands for the other instance. It is listening, so
    // registering must fail and not take the path over.
    ASSERT_TRUE(other.listen(path));

    EXPECT_FALSE(Activation::RegisterInstance(name));
}

TEST_F(ActivationTest, SocketOfACrashedInstanceDoesNotBlockStartUp)
{
    const QString name = UniqueName("stale");
    const QString path = Activation::SocketPath(name);
    ASSERT_FALSE(path.isEmpty());
    // A socket file that nobody listens on any more, as a crash leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // Strictly less leaves at least one byte of the zeroed path after the copy, which ends the
    // string.
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // bind() creates the file, and closing the descriptor does not remove it. As listen() is never
    // called, a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    ASSERT_TRUE(Activation::RegisterInstance(name));
    QLocalSocket socket;
    // The file existed before, so its presence proves nothing; only a connection shows that a live
    // listener has replaced it.
    socket.connectToServer(path);
    EXPECT_TRUE(socket.waitForConnected(2000));
}

TEST_F(ActivationTest, PrimaryDropsMalformedMessagesAndAnswersWellFormedOnes)
{
    const QString name = UniqueName("messages");
    ASSERT_TRUE(Activation::RegisterInstance(name));
    ActivationLog log;

    // Writes `message` and gives what the primary answered before it closed the connection.
    auto exchange = [&](const QByteArray& message) {
        QLocalSocket socket;
        socket.connectToServer(Activation::SocketPath(name));
        EXPECT_TRUE(WaitUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
        QByteArray answer;
        // The answer is gathered as it arrives, since the loop below watches only for the
        // connection to close.
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
        socket.write(message);
        // The primary closes the connection whether it accepts or refuses, so a refusal shows as
        // an empty answer and not as a timeout.
        EXPECT_TRUE(WaitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }))
            << message.left(60).toStdString();
        return answer;
    };

    // Each entry breaks one rule: not JSON, not an object, a kind that is not accepted, a
    // fractional kind, no argument, an argument that is not a string, an extra member, and 40 KiB
    // without a line end.
    const QList<QByteArray> malformed{
        "not json\n",
        "[0, \"channel\"]\n",
        "{\"kind\":3,\"argument\":\"channel\"}\n",
        "{\"kind\":0.5,\"argument\":\"channel\"}\n",
        "{\"kind\":0}\n",
        "{\"kind\":0,\"argument\":5}\n",
        "{\"kind\":0,\"argument\":\"channel\",\"extra\":1}\n",
        QByteArray(40 * 1024, 'a'),
    };
    for (const QByteArray& message : malformed)
        EXPECT_TRUE(exchange(message).isEmpty()) << message.left(60).toStdString();

    // The same primary has just refused all the messages above and must still serve a correct one.
    // Kind 1010 arrives as ToastNotification.
    EXPECT_EQ(exchange("{\"kind\":1010,\"argument\":\"somechannel\"}\n"), "OK\n");
    ASSERT_TRUE(WaitUntil([&] { return !log.received.isEmpty(); }));
    // Exactly one activation: none of the malformed messages may have raised an event.
    ASSERT_EQ(log.received.size(), 1);
    EXPECT_EQ(int(log.received[0].Kind), int(ActivationKind::ToastNotification));
    EXPECT_EQ(log.received[0].Argument, "somechannel");
}

TEST_F(ActivationTest, SocketFolderIsClosedToOtherUsers)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime + "/corvane";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode is set explicitly because the one mkpath gives depends on the umask. Starting from
    // 0755 shows that an existing folder is tightened, not just that a new one is created closed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    const QString path = Activation::SocketPath(UniqueName("mode"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link in the folder's place could lead the socket anywhere; it is refused.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_TRUE(Activation::SocketPath(UniqueName("mode")).isEmpty());
    // Forwarding must fail as well, so that an activation is not sent through the link.
    EXPECT_FALSE(Activation::ForwardToPrimary({ActivationKind::Launch, "x"}, UniqueName("mode")));
    // Removes the link itself and not its target; left behind, it would make later tests in this
    // process fail to get a socket path.
    ASSERT_TRUE(QFile::remove(folder));
}

TEST_F(ActivationTest, SocketNamesAreSingleFileNames)
{
    // The default name has to pass the same check as the names given by a caller.
    EXPECT_FALSE(Activation::SocketPath().isEmpty());
    EXPECT_FALSE(Activation::SocketPath("good-name_1.0").isEmpty());
    // A separator or a dot name could lead out of the socket folder. Leading dots and spaces are
    // refused too, while dots inside a name, as in "good-name_1.0", are allowed.
    for (const char* bad : {"../escape", "a/b", ".", "..", ".hidden", "with space"})
        EXPECT_TRUE(Activation::SocketPath(bad).isEmpty()) << bad;
}

TEST_F(ActivationTest, RaiseFromAnotherThreadArrivesOnTheUiThread)
{
    ActivationLog log;
    std::thread toastThread([] { Activation::Events().Raise({ActivationKind::ToastNotification, "somechannel"}); });
    // The thread is gone before the wait begins, so the event can only be delivered by the UI
    // thread.
    toastThread.join();

    ASSERT_TRUE(WaitUntil([&] { return !log.received.isEmpty(); }));
    EXPECT_EQ(log.received[0].Argument, "somechannel");
    EXPECT_TRUE(log.onUiThread);
}

// Exec is empty when the path cannot be written in a desktop entry at all, as with a line break.
struct ExecCase {
    QString Program;
    std::optional<QString> Exec;
};

class DesktopExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecTest, QuotesTheProgramForTheDesktopEntry)
{
    EXPECT_EQ(Activation::DesktopExec(GetParam().Program), GetParam().Exec);
}

// A space or a reserved character puts the path in double quotes, and a percent sign is doubled
// because a single one starts a field code. Escapes pass through two layers, the quoting and the
// entry's string format: a quote, dollar sign or backtick gets two backslashes in front, and one
// backslash becomes four. The literals below double these once more for C++.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopExecTest,
    ::testing::Values(ExecCase{"/usr/bin/corvane", QString("/usr/bin/corvane")},
                      ExecCase{"/opt/My Apps/corvane", QString("\"/opt/My Apps/corvane\"")},
                      ExecCase{"/opt/100%/corvane", QString("/opt/100%%/corvane")},
                      ExecCase{"/opt/a\"b$c`d/corvane", QString("\"/opt/a\\\\\"b\\\\$c\\\\`d/corvane\"")},
                      ExecCase{"/opt/back\\slash/corvane", QString("\"/opt/back\\\\\\\\slash/corvane\"")},
                      ExecCase{"/opt/line\nbreak/corvane", std::nullopt}));

TEST(RegisterUrlSchemeTest, WritesTheDesktopEntryOnceAndMakesItTheHandler)
{
    // xdg-mime is replaced by a script that notes its arguments.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString log = bin.filePath("xdg-mime.log");
    QFile script(bin.filePath("xdg-mime"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);

    const QString entryPath = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/corvane.desktop";
    // Starts without an entry, so the first call has to write one.
    QFile::remove(entryPath);
    Activation::RegisterUrlScheme();

    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // The %u is where the desktop puts the opened address, which then reaches the program as its
    // first argument.
    EXPECT_TRUE(text.contains("\nExec=" + *Activation::DesktopExec(QCoreApplication::applicationFilePath()) + " %u\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/corvane;\n"));
    // Gives an empty string as long as the script has not created its log, so it can be polled.
    auto logged = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The script runs as a process of its own and may finish after the call returns.
    EXPECT_TRUE(WaitUntil([&] { return !logged().isEmpty(); }));
    EXPECT_EQ(logged(), "default corvane.desktop x-scheme-handler/corvane\n");

    // The same entry again: nothing is written and the handler is not set again.
    const QDateTime written = QFileInfo(entryPath).lastModified();
    Activation::RegisterUrlScheme();
    // An unchanged modification time shows that the file was not rewritten, even with equal
    // content.
    EXPECT_EQ(QFileInfo(entryPath).lastModified(), written);

    // An entry that differs (the program moved) is replaced.
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write("[Desktop Entry]\nExec=/old/place/corvane %u\n");
    entry.close();
    Activation::RegisterUrlScheme();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The replacement must equal the first text exactly, so nothing of the old entry may remain.
    EXPECT_EQ(QString::fromUtf8(entry.readAll()), text);
    EXPECT_TRUE(WaitUntil([&] { return logged().count('\n') >= 2; }));
    // Had the unchanged entry set the handler again, a third line would follow.
    EXPECT_FALSE(WaitUntil([&] { return logged().count('\n') > 2; }, 300));

    // The environment is shared by the whole test process, so the later tests get their old PATH
    // back.
    qputenv("PATH", oldPath);
}

} // namespace
