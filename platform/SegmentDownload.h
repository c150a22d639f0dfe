#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Platform {

// Fetches one media segment as bytes, as PlaylistDownload fetches a playlist (http and https
// only, the same redirect rules). An answer larger than MaxBytes fails: no real segment
// comes near it.
struct SegmentDownload {
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    bool ok = false;    // an HTTP 2xx answer arrived whole
    int httpStatus = 0; // 0 when no HTTP answer came
    QByteArray bytes;

    static QCoro::Task<SegmentDownload> Get(QUrl uri);
};

} // namespace Platform
