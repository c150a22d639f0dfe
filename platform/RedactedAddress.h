#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

// The address as it may appear in a message: scheme, host, port and path, with any user
// information and fragment left out and a query replaced by "?…". The playlist addresses of
// the service carry the playback token and its signature in the query, so no message built
// from an address may show the query.
QString RedactedAddress(const QUrl& address);

} // namespace Platform
