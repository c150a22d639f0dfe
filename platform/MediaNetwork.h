#pragma once

#include <QUrl>

class QNetworkReply;

namespace Platform {

// Whether the media layer fetches `uri` at all: http and https addresses with a host.
bool IsMediaAddress(const QUrl& uri);

// Starts a GET for the media layer's own downloads (playlists, segments) on the calling
// thread's shared network manager: no credentials, no cookies, the default transfer time-out,
// and redirects followed only to http and https addresses, never from https to http (any
// other redirect ends the reply with an error). The caller owns the reply.
QNetworkReply* MediaGet(const QUrl& uri);

} // namespace Platform
