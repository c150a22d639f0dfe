/*
 * Reads the machine's maker and product from sysfs and packs the kernel version into a number that
 * VersionText can print.
 */
#include "DeviceInformation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace Platform::DeviceInformation {

namespace {

QString firmwareText(const char* name)
{
    QFile file(QStringLiteral("/sys/class/dmi/id/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

QString SystemManufacturer()
{
    return firmwareText("sys_vendor");
}

QString SystemProductName()
{
    return firmwareText("product_name");
}

quint64 OperatingSystemVersion()
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    quint64 version = 0;
    int fields = 0;
    auto it = number.globalMatch(QSysInfo::kernelVersion());
    while (it.hasNext() && fields < 4) {
        // The cap at 65535 keeps a large field from spilling into its neighbour.
        const quint64 field = qMin<quint64>(it.next().captured().toULongLong(), 0xffff);
        version = (version << 16) | field;
        ++fields;
    }
    // Missing fields become zeros at the low end: "6.1" fills two, is shifted by 32 bits and
    // prints as 6.1.0.0. No fields at all would mean a shift by 64, which is undefined, hence the
    // separate 0.
    return fields == 0 ? 0 : version << (16 * (4 - fields));
}

QString VersionText(quint64 version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((version >> 48) & 0xffff)
        .arg((version >> 32) & 0xffff)
        .arg((version >> 16) & 0xffff)
        .arg(version & 0xffff);
}

} // namespace Platform::DeviceInformation
