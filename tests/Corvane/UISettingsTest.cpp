/*
 * Checks that the accent colour and the light or dark choice follow a desktop portal on the
 * session bus, and what is reported when the portal is absent or gives no usable value. One test
 * puts a fake portal on the bus and changes its public fields between reads. Each expectation
 * rests on the values set just before it, so the steps only work in this order.
 */
#include "Data/ThemeManager.h"

#include "UISettings.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// The desktop portal's settings, as far as the accent colour goes.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    double red = 0;
    double green = 0;
    double blue = 0;
    quint32 scheme = 0;

public slots:
    QDBusVariant ReadOne(const QString& space, const QString& key)
    {
        if (space != QLatin1String("org.freedesktop.appearance"))
            return QDBusVariant(QVariant());
        if (key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(scheme));
        // One D-Bus structure of three doubles; without the begin and end calls these would be
        // three separate arguments instead of one colour. Any key but color-scheme gets this
        // answer.
        QDBusArgument colour;
        colour.beginStructure();
        colour << red << green << blue;
        colour.endStructure();
        return QDBusVariant(QVariant::fromValue(colour));
    }
};

TEST(UISettingsTest, AccentAndLightOrDarkComeFromTheDesktopPortal)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no private session bus";
    // Taken before the portal exists, as this is the value expected again once the portal's colour
    // is unusable.
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(Platform::UISettings().GetColorValue(Platform::UIColorType::Accent), highlight) << "no portal";
    EXPECT_EQ(Corvane::ThemeManager::SystemTheme(), std::nullopt);

    FakePortalSettings portal;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is exported, so whoever finds the service can already
    // call it.
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    portal.red = 0.2;
    portal.green = 0.4;
    portal.blue = 1.0;
    EXPECT_EQ(Platform::UISettings().GetColorValue(Platform::UIColorType::Accent),
              QColor::fromRgbF(0.2f, 0.4f, 1.0f));
    // Components outside 0 to 1 mean the desktop has no accent of its own.
    portal.red = -1;
    EXPECT_EQ(Platform::UISettings::PortalAccentColor(), std::nullopt);
    EXPECT_EQ(Platform::UISettings().GetColorValue(Platform::UIColorType::Accent), highlight);

    EXPECT_EQ(Corvane::ThemeManager::SystemTheme(), std::nullopt) << "no preference";
    portal.scheme = 1;
    EXPECT_EQ(Corvane::ThemeManager::SystemTheme(), Corvane::ApplicationTheme::Dark);
    portal.scheme = 2;
    EXPECT_EQ(Corvane::ThemeManager::SystemTheme(), Corvane::ApplicationTheme::Light);
    // Gives the name back, so later tests in this process start without a portal.
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
}

} // namespace

#include "UISettingsTest.moc"
