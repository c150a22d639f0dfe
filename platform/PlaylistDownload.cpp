/*
 * Awaits the GET for an accepted address and copies status, final address and text out of the
 * reply into a plain result.
 */
#include "PlaylistDownload.h"

#include "MediaNetwork.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace Platform {
namespace {

struct DeleteLater {
    // Deletion waits for the event loop, as the coroutine may have been resumed from the reply's
    // own signal.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

QCoro::Task<PlaylistDownload> PlaylistDownload::Get(QUrl uri)
{
    PlaylistDownload result;
    result.finalUri = uri;
    if (!IsMediaAddress(uri))
        co_return result;
    std::unique_ptr<QNetworkReply, DeleteLater> reply(MediaGet(uri));
    co_await reply.get();
    // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0.
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.finalUri = reply->url();
    result.ok = reply->error() == QNetworkReply::NoError && result.httpStatus >= 200 && result.httpStatus < 300;
    if (result.ok)
        result.text = QString::fromUtf8(reply->readAll());
    co_return result;
}

} // namespace Platform
