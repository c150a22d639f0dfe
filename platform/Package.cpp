/*
 * Supplies the version built in through macros and formats versions as text.
 */
#include "Package.h"

namespace Platform::Package {

PackageVersion Version()
{
    // Each part is a quint16, so brace initialisation rejects a constant above 65535 at compile
    // time.
    return {CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR, CORVANE_VERSION_BUILD, CORVANE_VERSION_REVISION};
}

QString VersionText(const PackageVersion& version)
{
    // Zero parts are kept: {1, 2, 0, 0} gives 1.2.0.0.
    return QStringLiteral("%1.%2.%3.%4").arg(version.Major).arg(version.Minor).arg(version.Build).arg(version.Revision);
}

} // namespace Platform::Package
