#pragma once

#include <QString>
#include <QtGlobal>

namespace Platform {

// What the machine says about itself, for the program's log.
namespace DeviceInformation {

// The maker and the product name of the machine (from the firmware tables); empty when the
// system does not tell.
QString SystemManufacturer();
QString SystemProductName();

// The kernel's version as one number of four 16-bit fields, most significant first
// ("6.1.0-13" gives 6, 1, 0, 13).
quint64 OperatingSystemVersion();

// A version number of four 16-bit fields as "{0}.{1}.{2}.{3}".
QString VersionText(quint64 version);

} // namespace DeviceInformation

} // namespace Platform
