/*
 * Lets a second start of the program hand its activation to the one already running, and registers
 * the program as a URL handler. RegisterInstance takes a local socket in a folder private to the
 * user, or reports that another process answers there; ForwardToPrimary sends one JSON line over
 * that socket and waits for a receipt. On the listening side ServeConnection checks and decodes
 * the line, answers, and queues the event for ActivationEvents. Both sides derive the path through
 * SocketPath, so they must use the same server name. RegisterUrlScheme works apart from this,
 * through a desktop entry.
 */
#include "Activation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

// Outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void InitPlatformResources()
{
    Q_INIT_RESOURCE(Platform);
}

namespace Platform {

namespace {

// An activation is one JSON object on one line. The longest real one, the address of a web
// sign-in's redirect, is a few kilobytes; anything longer is not ours.
constexpr qsizetype MaxMessageBytes = 32 * 1024;
constexpr int ConnectTimeoutMs = 1000;
constexpr int ReceiptTimeoutMs = 3000;
// A peer that connects and then says nothing is dropped after this long.
constexpr int PeerTimeoutMs = 3000;
constexpr int LockTimeoutMs = 3000;
const QByteArray Receipt = QByteArrayLiteral("OK\n");

std::unique_ptr<QLocalServer>& Server()
{
    static std::unique_ptr<QLocalServer> server;
    return server;
}

bool IsKnownKind(int kind)
{
    return kind == int(ActivationKind::Launch) || kind == int(ActivationKind::Protocol)
        || kind == int(ActivationKind::ToastNotification);
}

QByteArray Encode(const ActivatedEventArgs& args)
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), int(args.Kind));
    object.insert(QStringLiteral("argument"), args.Argument);
    // Compact JSON escapes line breaks inside the argument, so the added one is the only one and
    // marks the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<ActivatedEventArgs> Decode(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue argument = object.value(QStringLiteral("argument"));
    if (object.size() != 2 || !kind.isDouble() || !argument.isString())
        return std::nullopt;
    const double number = kind.toDouble();
    if (number != double(int(number)) || !IsKnownKind(int(number)))
        return std::nullopt;
    return ActivatedEventArgs{ActivationKind(int(number)), argument.toString()};
}

// The folder must be a real folder (not a link), owned by this user and closed to everybody
// else; a folder we own is closed if it is not.
bool EnsurePrivateDir(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Mode 0755 leaves 055 under the mask, so the folder is narrowed to 0700; 0700 leaves 0 and is
    // kept.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString PrivateRuntimeDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        // The runtime folder is the user's own; when it is missing (no session manager made it)
        // it is made with the mode it should have.
        if (!QFileInfo::exists(runtime) && !EnsurePrivateDir(runtime))
            return {};
        const QString dir = runtime + QStringLiteral("/corvane");
        return EnsurePrivateDir(dir) ? dir : QString();
    }
    // Without a usable XDG_RUNTIME_DIR, the uid in the name keeps users apart in the shared
    // temporary folder, as in corvane-1000 for uid 1000.
    const QString dir = QDir::tempPath() + QStringLiteral("/corvane-%1").arg(::geteuid());
    return EnsurePrivateDir(dir) ? dir : QString();
}

// Only a process of this user may hand us an activation.
bool PeerIsThisUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const int fd = int(socket->socketDescriptor());
    // The kernel fills in the credentials, so the uid is not something the peer can claim in its
    // message. A failed query counts as a foreign peer.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

void ServeConnection(QLocalSocket* socket)
{
    if (!PeerIsThisUser(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    // Runs from the accept and is not restarted by incoming bytes, so a slow sender is cut off
    // too. With the socket as context it is cancelled when the socket is deleted.
    QTimer::singleShot(PeerTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
        // Reads at most one byte past the limit: 32769 bytes without a line break prove the
        // message too long, and the buffer cannot grow further.
        buffer->append(socket->read(MaxMessageBytes + 1 - buffer->size()));
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > MaxMessageBytes)
                socket->abort();
            return;
        }
        const std::optional<ActivatedEventArgs> args = Decode(buffer->left(end));
        if (!args) {
            socket->abort();
            return;
        }
        // The receipt confirms that the line was understood, not that a subscriber has handled it.
        // A refused line gets none, so ForwardToPrimary returns false.
        socket->write(Receipt);
        socket->disconnectFromServer();
        // Subscribers run after this socket's own handling is over.
        const ActivatedEventArgs received = *args;
        QMetaObject::invokeMethod(&Activation::Events(), [received] { Activation::Events().Raise(received); },
                                  Qt::QueuedConnection);
    });
}

bool SomebodyListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(ConnectTimeoutMs);
    probe.abort();
    return connected;
}

} // namespace

// A path with reserved characters goes in double quotes with ", `, $ and \ escaped, "%" is
// doubled, and then the whole value is escaped once more as a desktop-entry string (\ becomes
// \\), so a backslash in the path ends up as four.
std::optional<QString> Activation::DesktopExec(const QString& program)
{
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')))
        return std::nullopt;
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
    QString quoted = program;
    if (quoted.contains(reserved)) {
        QString inner;
        for (const QChar c : quoted) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Comes last so that it also doubles the backslashes added above: /opt/a$b is first
    // "/opt/a\$b" and then "/opt/a\\$b", quotes included.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

namespace {

QByteArray DesktopEntry(const QString& exec)
{
    InitPlatformResources();
    QFile templ(QStringLiteral(":/platform/corvane.desktop.in"));
    if (!templ.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(templ.readAll()).replace(QStringLiteral("@EXEC@"), exec).toUtf8();
}

} // namespace

void ActivationEvents::Raise(const ActivatedEventArgs& args)
{
    // On the object's own thread subscribers run before Raise returns; from another thread the
    // call is queued and carries a copy of args.
    if (QThread::currentThread() == thread()) {
        emit Activated(args);
        return;
    }
    QMetaObject::invokeMethod(this, [this, args] { emit Activated(args); }, Qt::QueuedConnection);
}

ActivationEvents& Activation::Events()
{
    // Created on first use and never deleted, so references to it hold until the process ends. It
    // is moved to the application's thread because queued calls run on the thread the object
    // belongs to.
    static ActivationEvents* events = [] {
        auto* created = new ActivationEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *events;
}

ActivatedEventArgs Activation::FromCommandLine(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return {ActivationKind::Launch, QString()};
    const QString& argument = arguments.at(1);
    // The colon is part of the test, so a file name that merely begins with the scheme's letters
    // stays a Launch.
    if (argument.startsWith(UrlScheme + QLatin1Char(':'), Qt::CaseInsensitive))
        return {ActivationKind::Protocol, argument};
    return {ActivationKind::Launch, argument};
}

QString Activation::SocketPath(const QString& serverName)
{
    // One to 64 characters, with no slash and no leading dot, so a name cannot point outside the
    // private folder.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$"));
    const QString name = serverName.isEmpty() ? QStringLiteral("corvane-%1").arg(::geteuid()) : serverName;
    if (!allowed.match(name).hasMatch())
        return {};
    const QString dir = PrivateRuntimeDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

// True means the caller carries on as the running instance, false that another process answers at
// the path. A missing path or a failed listen also gives true: the program still starts, but later
// starts cannot reach it.
bool Activation::RegisterInstance(const QString& serverName)
{
    const QString path = SocketPath(serverName);
    if (path.isEmpty())
        return true;
    std::unique_ptr<QLocalServer>& server = Server();
    // Without this check a repeated call would probe its own server, get a connection and report
    // another instance.
    if (server && server->isListening() && server->fullServerName() == path)
        return true;

    // Two instances started at the same moment take turns, so only one of them listens.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(LockTimeoutMs);
    if (SomebodyListens(path))
        return false;
    // Nobody answers: whatever is left at the path belongs to an instance that is gone.
    QLocalServer::removeServer(path);
    UnregisterInstance();
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [raw = server.get()] {
        // One signal can stand for several waiting peers, so the queue is emptied.
        while (QLocalSocket* socket = raw->nextPendingConnection())
            ServeConnection(socket);
    });
    if (!server->listen(path))
        qWarning("Corvane: cannot listen for later starts on %s: %s", qPrintable(path),
                 qPrintable(server->errorString()));
    return true;
}

void Activation::UnregisterInstance()
{
    std::unique_ptr<QLocalServer>& server = Server();
    if (!server)
        return;
    server->close();
    server.reset();
}

bool Activation::ForwardToPrimary(const ActivatedEventArgs& args, const QString& serverName)
{
    const QString path = SocketPath(serverName);
    const QByteArray message = Encode(args);
    if (path.isEmpty() || message.size() > MaxMessageBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    QByteArray answer;
    // The receipt may arrive in pieces; each wait has its own timeout, and a closed or silent peer
    // leaves the answer short, which the final comparison turns into false.
    while (answer.size() < Receipt.size()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(ReceiptTimeoutMs))
            break;
        answer += socket.read(Receipt.size() - answer.size());
    }
    socket.abort();
    return answer == Receipt;
}

void Activation::RegisterUrlScheme()
{
    const std::optional<QString> exec = DesktopExec(QCoreApplication::applicationFilePath());
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!exec || dataHome.isEmpty())
        return;
    const QByteArray entry = DesktopEntry(*exec);
    if (entry.isEmpty())
        return;
    const QString dir = dataHome + QStringLiteral("/applications");
    const QString path = dir + QStringLiteral("/corvane.desktop");
    QFile existing(path);
    // An identical entry ends the work here, so neither the file nor the default handler is
    // touched on an ordinary start.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == entry)
        return;
    existing.close();
    if (!QDir().mkpath(dir))
        return;
    // QSaveFile replaces the target only on commit, so a failed write keeps the old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit())
        return;
    // The entry stays in place even without xdg-mime; only the request to be the default handler
    // is left out. The detached process is not waited for.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty())
        QProcess::startDetached(xdgMime, {QStringLiteral("default"), QStringLiteral("corvane.desktop"),
                                          QStringLiteral("x-scheme-handler/corvane")});
}

} // namespace Platform
