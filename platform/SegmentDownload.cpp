#include "SegmentDownload.h"

#include "MediaNetwork.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace Platform {
namespace {

struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

QCoro::Task<SegmentDownload> SegmentDownload::Get(QUrl uri)
{
    SegmentDownload result;
    if (!IsMediaAddress(uri))
        co_return result;
    std::unique_ptr<QNetworkReply, DeleteLater> reply(MediaGet(uri));
    QNetworkReply* raw = reply.get();
    // A peer that announces or sends more than a segment can hold is cut off as it does.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > MaxBytes || total > MaxBytes)
            raw->abort();
    });
    co_await raw;
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.ok = reply->error() == QNetworkReply::NoError && result.httpStatus >= 200 && result.httpStatus < 300;
    if (result.ok)
        result.bytes = reply->readAll();
    co_return result;
}

} // namespace Platform
