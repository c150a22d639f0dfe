/*
 * Starts GET requests on a network manager kept per thread, with cookies neither stored nor sent.
 * MediaGet hands the reply back at once, and each redirect it reports is put to the address rules,
 * which let it go on or abort it. The calling thread needs a running event loop for this.
 */
#include "MediaNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>

namespace Platform {
namespace {

// Limits the time without any data moving, not the length of a whole download.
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
        // The manager takes ownership of the jar.
        created->setCookieJar(new NoCookieJar(created));
        created->setTransferTimeout(TransferTimeoutMs);
        perThread.setLocalData(created);
    }
    return *perThread.localData();
}

bool IsAllowedRedirect(const QUrl& from, const QUrl& to)
{
    if (!IsMediaAddress(to))
        return false;
    // From http to https is allowed; only the step down is refused.
    return !(from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"));
}

} // namespace

bool IsMediaAddress(const QUrl& uri)
{
    const QString scheme = uri.scheme();
    return uri.isValid() && !uri.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkReply* MediaGet(const QUrl& uri)
{
    QNetworkRequest request(uri);
    request.setTransferTimeout(TransferTimeoutMs);
    // Under this policy a redirect waits until redirectAllowed is emitted, so the handler below
    // must answer each one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = Manager().get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
        if (IsAllowedRedirect(reply->url(), to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

} // namespace Platform
