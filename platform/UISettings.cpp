#include "UISettings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace Platform {

namespace {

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
        if (!(component >= 0.0 && component <= 1.0))
            return std::nullopt;
    }
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

std::optional<QColor> askPortal(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), method);
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return readColour(reply.arguments().constFirst());
}

} // namespace

std::optional<QColor> UISettings::PortalAccentColor()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    // ReadOne is the current method; portals older than version 2 only have Read.
    if (auto colour = askPortal(QStringLiteral("ReadOne")))
        return colour;
    return askPortal(QStringLiteral("Read"));
}

QColor UISettings::GetColorValue(UIColorType) const
{
    if (auto colour = PortalAccentColor())
        return *colour;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor(0x77, 0x2c, 0xe8);
}

} // namespace Platform
