/*
 * Sends toasts to the desktop's notification server over D-Bus and turns clicks on them into
 * activations. Show counts a toast in _sending and starts ShowAsync, which fetches the picture,
 * asks what the server can do, sends Notify and files the returned id in _shown with the launch
 * argument. The server's signals then look that id up: a click raises the activation, a closing
 * forgets the toast. The notifier is idle once both the count and the table are empty.
 */
#include "ToastNotifier.h"

#include "Activation.h"
#include "SignalWaiter.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// Used twice and must match: Notify offers the action under this key, and OnActionInvoked accepts
// no other.
const QString DefaultAction = QStringLiteral("default");
constexpr int LogoSize = 96;
// A picture larger than this on a side is not decoded.
constexpr int MaxImageSide = 4096;

// A picture as the notification server's "image-data" hint wants it: (iiibiiay), RGBA rows.
struct ImageData {
    QImage Image;
};

} // namespace

Q_DECLARE_METATYPE(ImageData)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data)
{
    // The fixed values written below (alpha, 8 bits, 4 channels) hold only for this format, so any
    // other image is converted first.
    const QImage image = data.Image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    // The server reads these by position: width, height, bytes per row, alpha, bits per sample,
    // channels, pixels. A 96 by 96 logo gives 96, 96, 384, true, 8, 4 and 36864 bytes.
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Registering the type with D-Bus takes both operators, although this file only sends pictures.
const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData& data)
{
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    // A QImage built on foreign memory does not own it; copy() detaches the picture before the
    // byte array goes out of scope.
    if (width > 0 && height > 0 && bits == 8 && channels == 4 && bytes.size() >= stride * height)
        data.Image = QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride,
                            QImage::Format_RGBA8888).copy();
    return argument;
}

QImage Logo(const QImage& source, bool circle)
{
    // Expanding makes the shorter side fit and lets the longer one stick out. A 200 by 100 picture
    // becomes 192 by 96 and is drawn at x = -48, which keeps its middle 96 columns.
    const QImage scaled = source.scaled(LogoSize, LogoSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage logo(LogoSize, LogoSize, QImage::Format_RGBA8888);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    if (circle) {
        QPainterPath round;
        round.addEllipse(0, 0, LogoSize, LogoSize);
        painter.setClipPath(round);
    }
    painter.drawImage((LogoSize - scaled.width()) / 2, (LogoSize - scaled.height()) / 2, scaled);
    return logo;
}

// Only the service's pictures on the web are fetched: an address that names a local file or
// another scheme is not ours to open. A reply larger than MaxImageBytes is cut off unread.
QCoro::Task<QImage> FetchImage(QUrl address)
{
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        co_return QImage();
    QNetworkAccessManager network;
    // Without a time-out a server that stalls would hold this coroutine, and with it the count in
    // _sending, for good.
    network.setTransferTimeout();
    // Declared after the manager, so it is deleted before it; the manager, as the reply's parent,
    // would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
    QNetworkReply* raw = reply.get();
    // Both numbers are checked because the total is -1 when the server gives no length. An abort
    // also ends in finished(), with an error set, so the wait below returns and the result is a
    // null image.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > Platform::ToastNotifier::MaxImageBytes || total > Platform::ToastNotifier::MaxImageBytes)
            raw->abort();
    });
    co_await Platform::WaitForSignal(raw, &QNetworkReply::finished);
    if (reply->error() != QNetworkReply::NoError)
        co_return QImage();
    QBuffer bytes;
    bytes.setData(reply->readAll());
    QImageReader reader(&bytes);
    // The size comes from the image header, before any pixels are decoded; a format that cannot
    // tell its size is turned down too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        co_return QImage();
    co_return reader.read();
}

// Waits for a call's answer; an invalid reply when there is none (no server, an error).
QCoro::Task<QDBusMessage> Call(QDBusConnection bus, QDBusMessage message)
{
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message));
    if (!watcher->isFinished())
        co_await Platform::WaitForSignal(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

QDBusMessage Method(const QString& name)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, name);
}

} // namespace

namespace Platform {

namespace {

// Returns the pointer by reference, so that the getter and the setter share one slot.
ToastNotifier*& Override()
{
    static ToastNotifier* notifier = nullptr;
    return notifier;
}

} // namespace

// The session notifier is made on the first call that finds no override and is kept until the
// process ends.
ToastNotifier& ToastNotifier::CreateToastNotifier()
{
    if (Override())
        return *Override();
    static ToastNotifier* notifier = new ToastNotifier(QDBusConnection::sessionBus());
    return *notifier;
}

// Only the pointer is kept: the caller still owns the notifier and has to reset this before
// destroying it.
void ToastNotifier::SetApplicationNotifier(ToastNotifier* notifier)
{
    Override() = notifier;
}

ToastNotifier::ToastNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), _bus(bus)
{
    // Has to come before a picture is sent, as D-Bus cannot marshal a type it has not been told
    // of.
    qDBusRegisterMetaType<ImageData>();
    // Naming the service makes the bus deliver only its owner's signals: nobody else on the bus
    // can activate a toast.
    _bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(OnActionInvoked(uint, QString)));
    // The slots are found by name at run time: their parameters must match the signal's (two
    // unsigned numbers here, a number and a string above), and a mismatch is no compile error.
    _bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(OnNotificationClosed(uint, uint)));
}

ToastNotifier::~ToastNotifier() = default;

void ToastNotifier::Show(ToastContent content)
{
    if (!_bus.isConnected())
        return;
    // Raised before the coroutine starts, so IsIdle() is already false when Show returns.
    ++_sending;
    ShowAsync(std::move(content));
}

void ToastNotifier::SendingEnded()
{
    --_sending;
    if (IsIdle())
        emit Idle();
}

void ToastNotifier::OnActionInvoked(uint id, const QString& actionKey)
{
    // An id that is not in the table belongs to no toast of this notifier. The entry stays after a
    // click; the closing signal removes it.
    const auto shown = _shown.constFind(id);
    if (shown == _shown.cend() || actionKey != DefaultAction)
        return;
    ActivatedEventArgs args;
    args.Kind = ActivationKind::ToastNotification;
    args.Argument = *shown;
    Activation::Events().Raise(args);
}

void ToastNotifier::OnNotificationClosed(uint id, uint)
{
    // remove() gives 0 for an unknown id, so the closing of some other notification does not emit
    // Idle again.
    if (_shown.remove(id) && IsIdle())
        emit Idle();
}

QCoro::Task<> ToastNotifier::ShowAsync(ToastContent content)
{
    // The notifier may be destroyed while this coroutine is suspended. Each co_await is therefore
    // followed by a check before a member is touched, and the bus is copied for the calls in
    // between.
    QPointer<ToastNotifier> notifier(this);
    const QDBusConnection bus = _bus;
    QVariantMap hints;
    if (content.AppLogo) {
        const QImage image = co_await FetchImage(*content.AppLogo);
        if (!notifier)
            co_return;
        // A picture that could not be fetched or read is left out; the toast still goes.
        if (!image.isNull())
            hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData{Logo(image, content.CircleLogo)}));
    }
    const QDBusMessage capabilities = co_await Call(bus, Method(QStringLiteral("GetCapabilities")));
    if (!notifier)
        co_return;
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        SendingEnded();
        co_return;
    }
    const QStringList supported = capabilities.arguments().value(0).toStringList();

    // value(0) and mid(1) also cope with an empty list. Texts "A", "B", "C" give the summary "A"
    // and the body "B", line break, "C".
    const QString summary = content.Texts.value(0).Text;
    QStringList lines;
    for (const AdaptiveText& text : content.Texts.mid(1))
        lines.append(text.Text);
    QString body = lines.join(QLatin1Char('\n'));
    // A server that reads markup in the body would otherwise take "<b>" or "&amp;" in it as such.
    if (supported.contains(QStringLiteral("body-markup")))
        body = body.toHtmlEscaped();

    QDBusMessage notify = Method(QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one, actions are pairs of key and
    // label, and -1 leaves the display time to the server.
    notify << QStringLiteral("Corvane") << uint(0) << QString() << summary << body
           << QStringList{DefaultAction, QObject::tr("Open")} << hints << int(-1);
    const QDBusMessage reply = co_await Call(bus, notify);
    if (!notifier)
        co_return;
    // Stored before SendingEnded, or the notifier would report itself idle with a toast still on
    // screen.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        _shown.insert(reply.arguments().at(0).toUInt(), content.Launch);
    SendingEnded();
}

} // namespace Platform
