#include "PlaylistDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace Platform {
namespace {

constexpr int TransferTimeoutMs = 100000;

class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// One manager per thread, made on first use; Qt deletes it when the thread ends.
QNetworkAccessManager& Manager()
{
    static QThreadStorage<QNetworkAccessManager*> perThread;
    if (!perThread.hasLocalData()) {
        auto* created = new QNetworkAccessManager;
        created->setCookieJar(new NoCookieJar(created));
        created->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        created->setTransferTimeout(TransferTimeoutMs);
        perThread.setLocalData(created);
    }
    return *perThread.localData();
}

struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

QCoro::Task<PlaylistDownload> PlaylistDownload::Get(QUrl uri)
{
    PlaylistDownload result;
    result.finalUri = uri;
    QNetworkRequest request(uri);
    request.setTransferTimeout(TransferTimeoutMs);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(Manager().get(request));
    co_await reply.get();
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.finalUri = reply->url();
    result.ok = reply->error() == QNetworkReply::NoError && result.httpStatus >= 200 && result.httpStatus < 300;
    if (result.ok)
        result.text = QString::fromUtf8(reply->readAll());
    co_return result;
}

} // namespace Platform
