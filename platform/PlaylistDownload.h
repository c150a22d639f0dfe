#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Platform {

// Fetches a playlist for the media layer (http and https only): a plain GET with no
// credentials and no cookies, redirects followed only to http and https and never from https
// to http, and the default transfer time-out.
struct PlaylistDownload {
    bool ok = false;     // an HTTP 2xx answer arrived
    int httpStatus = 0;  // 0 when no HTTP answer came
    QUrl finalUri;       // after redirects; relative addresses resolve against it
    QString text;

    static QCoro::Task<PlaylistDownload> Get(QUrl uri);
};

} // namespace Platform
