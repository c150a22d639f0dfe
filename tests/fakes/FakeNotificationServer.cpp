/*
 * Gives notification tests a bus and a server of their own. PrivateSessionBus writes a
 * configuration, runs dbus-daemon on it and reads the address the daemon prints; connections are
 * then opened to that address by name. FakeNotificationServer takes such a connection, claims the
 * notification name and stores incoming calls, while its signals go out as hand-built messages.
 * The server unregisters through its connection, so it should be destroyed before the bus.
 */
#include "FakeNotificationServer.h"

#include "WaitUntil.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

namespace CorvaneFakes {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
// Has to equal the "D-Bus Interface" class info in the header: calls arrive under that name and
// signals leave under this one.
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

QString daemonProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}

} // namespace

bool PrivateSessionBus::Available()
{
    return !daemonProgram().isEmpty();
}

PrivateSessionBus::PrivateSessionBus()
{
    if (!dir_.isValid())
        throw std::runtime_error("no folder for the private bus");
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the private bus configuration");
    // %1 is the temporary folder, so the socket is created there and goes away with it. The policy
    // lets a connection own any name, which registerService relies on.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    // Closing flushes the buffered text; the daemon could otherwise read an incomplete
    // configuration.
    file.close();
    // --nofork keeps the daemon as this QProcess's own child, so terminate() reaches it. The
    // address goes to descriptor 1, standard output, where it is read below.
    daemon_.start(daemonProgram(), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                    QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000))
        throw std::runtime_error("dbus-daemon did not start");
    // One read may bring only part of the line, so the loop goes on until a whole line is there;
    // each wait has its own 5 s.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(5000))
            throw std::runtime_error("dbus-daemon gave no address");
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Qt keeps connection names for the whole process. Without this, a later bus that uses the
    // same name would get the old connection.
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QDBusConnection PrivateSessionBus::Connect(const QString& name)
{
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QStringList capabilities)
    : bus_(bus), capabilities_(std::move(capabilities))
{
    // The object is registered before the name, so a client that sees the name appear can call
    // Notify at once.
    if (!bus_.registerObject(Path, this, QDBusConnection::ExportAllSlots) || !bus_.registerService(Service))
        throw std::runtime_error("cannot register the notification server");
}

FakeNotificationServer::~FakeNotificationServer()
{
    bus_.unregisterService(Service);
    bus_.unregisterObject(Path);
}

bool FakeNotificationServer::WaitForNotifications(int count, int timeoutMs)
{
    // Counts from construction, not from this call: to wait for a second notification, pass 2.
    return WaitUntil([&] { return received_.size() >= count; }, timeoutMs);
}

void FakeNotificationServer::InvokeAction(uint id, const QString& actionKey)
{
    QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    bus_.send(signal);
}

std::optional<QImage> FakeNotificationServer::ImageOf(const QVariantMap& hints)
{
    if (!hints.contains(QStringLiteral("image-data")))
        return std::nullopt;
    const QDBusArgument argument = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray bytes;
    // The fields have to be read in the order of the hint's D-Bus structure, (iiibiiay).
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    // Takes only 8-bit RGBA with enough bytes for every row, so the QImage below does not read
    // past the data: 2x2 pixels with a stride of 8 need 16.
    if (width <= 0 || height <= 0 || bits != 8 || channels != 4 || !alpha || bytes.size() < stride * height)
        return std::nullopt;
    // A QImage built on outside bytes does not own them; copy() gives it its own pixels before
    // `bytes` goes out of scope.
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride, QImage::Format_RGBA8888)
        .copy();
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expireTimeout)
{
    received_.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    // The id is the list's size after the append, so the first is 1. replacesId is only recorded:
    // a replacement gets a new id and a new entry.
    return static_cast<uint>(received_.size());
}

void FakeNotificationServer::CloseNotification(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QStringLiteral("NotificationClosed"));
    // Reason 3 means closed by a CloseNotification call. The recorded entry stays in the list.
    signal << id << uint(3);
    bus_.send(signal);
}

} // namespace CorvaneFakes
