/*
 * Asks the desktop's settings portal for its accent colour and its light or dark preference. Both
 * questions go through askPortal, which blocks the caller and strips the variants; an answer of
 * the wrong shape counts as none. Nothing is cached, so each call asks the bus again.
 */
#include "UISettings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace Platform {

namespace {

// The limit for one call. As two methods are tried, a portal that stays silent can hold the caller
// for about 1000 ms.
constexpr int PortalTimeoutMs = 500;

// A reply value may come wrapped in one or two variants depending on the method and version.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QColor> readColour(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    // A D-Bus structure arrives undecoded, so its type is checked before the three doubles are
    // read out.
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    double red = -1;
    double green = -1;
    double blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    for (double component : {red, green, blue}) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected as well.
        if (!(component >= 0.0 && component <= 1.0))
            return std::nullopt;
    }
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

// The appearance setting `key`, asked with ReadOne, the current method, and then with Read,
// the only one of portals older than version 2.
std::optional<QVariant> askPortal(const QString& key)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    for (const QString method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), method);
        call << QStringLiteral("org.freedesktop.appearance") << key;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, PortalTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return unwrap(reply.arguments().constFirst());
        // With no owner for the portal's name the second method would fail alike. Other errors,
        // such as an unknown method, go on to it.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QColor> UISettings::PortalAccentColor()
{
    const auto value = askPortal(QStringLiteral("accent-color"));
    return value ? readColour(*value) : std::nullopt;
}

std::optional<bool> UISettings::PrefersDark()
{
    const auto value = askPortal(QStringLiteral("color-scheme"));
    if (!value || !value->canConvert<quint32>())
        return std::nullopt;
    // 0: no preference, 1: dark, 2: light.
    switch (value->toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

QColor UISettings::GetColorValue(UIColorType) const
{
    if (auto colour = PortalAccentColor())
        return *colour;
    // The palette needs a QGuiApplication. Under a plain QCoreApplication, or with no application
    // object, the cast gives null and the fixed colour is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor(0x77, 0x2c, 0xe8);
}

} // namespace Platform
