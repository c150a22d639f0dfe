#pragma once

#include <QString>
#include <QtGlobal>

namespace Platform {

struct PackageVersion {
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Build = 0;
    quint16 Revision = 0;
};

// The installed program: its version comes from the build (the project's version).
namespace Package {

PackageVersion Version();

// "{Major}.{Minor}.{Build}.{Revision}"
QString VersionText(const PackageVersion& version);

} // namespace Package

} // namespace Platform
