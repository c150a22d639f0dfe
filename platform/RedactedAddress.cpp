/*
 * Builds the printable form from a stripped copy; the query test reads the original address, since
 * the copy has lost its query.
 */
#include "RedactedAddress.h"

namespace Platform {

QString RedactedAddress(const QUrl& address)
{
    if (!address.isValid() || address.isEmpty())
        return QStringLiteral("(no address)");
    QString text = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                       .toString(QUrl::FullyEncoded);
    if (address.hasQuery())
        text += QStringLiteral("?…");
    return text;
}

} // namespace Platform
