#include "MovieCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace Platform {

namespace {

constexpr int BytesKilobytes = 32 * 1024;
constexpr int TransferTimeoutMs = 100'000;

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

MovieCache& MovieCache::Shared()
{
    // Owned by the application object, so it goes before the network layer is torn down.
    static QPointer<MovieCache> shared;
    if (!shared)
        shared = new MovieCache(QCoreApplication::instance());
    return *shared;
}

MovieCache::MovieCache(QObject* parent) : QObject(parent), _network(new QNetworkAccessManager(this))
{
    _bytes.setMaxCost(BytesKilobytes);
    connect(_network, &QNetworkAccessManager::finished, this, &MovieCache::OnFinished);
}

MovieCache::~MovieCache() = default;

std::shared_ptr<QMovie> MovieCache::Movie(const QUrl& url)
{
    if (!IsWebAddress(url) || _failed.contains(url))
        return nullptr;
    if (auto running = _movies.value(url).lock())
        return running;
    if (const QByteArray* bytes = _bytes.object(url))
        return Start(url, *bytes);
    for (const QUrl& loading : std::as_const(_active))
        if (loading == url)
            return nullptr;
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    _active.insert(_network->get(request), url);
    return nullptr;
}

void MovieCache::OnFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QUrl url = _active.take(reply);
    if (url.isEmpty())
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        _failed.insert(url);
    } else {
        const QByteArray bytes = reply->readAll();
        QBuffer probe;
        probe.setData(bytes);
        if (QMovie(&probe).isValid())
            _bytes.insert(url, new QByteArray(bytes), static_cast<int>(bytes.size() / 1024) + 1);
        else
            _failed.insert(url);
    }
    emit Loaded(url);
}

std::shared_ptr<QMovie> MovieCache::Start(const QUrl& url, const QByteArray& bytes)
{
    auto* buffer = new QBuffer;
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto* movie = new QMovie(buffer);
    buffer->setParent(movie);
    movie->setCacheMode(QMovie::CacheAll);
    std::shared_ptr<QMovie> shared(movie);
    _movies.removeIf([](const auto& entry) { return entry.value().expired(); });
    _movies.insert(url, shared);
    movie->start();
    return shared;
}

} // namespace Platform
