/*
 * Asks Qt's reachability backend, loaded on first use, and counts anything but Disconnected, an
 * unknown state included, as not down.
 */
#include "NetworkInformation.h"

#include <QNetworkInformation>

namespace Platform::NetworkInformation {

bool IsReportedDown()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace Platform::NetworkInformation
