#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <memory>

class QMovie;
class QNetworkAccessManager;
class QNetworkReply;

namespace Platform {

// Animated pictures (GIF, WebP) of chat emotes, fetched over HTTP(S) and played as movies.
// Everyone who shows the same address shares one running movie; it stops and goes when the
// last holder lets it go, while the fetched bytes stay in memory for the next one.
// Only http and https addresses are fetched; an address that cannot be fetched or played is
// remembered as failed, and Movie keeps giving null for it.
class MovieCache : public QObject {
    Q_OBJECT
public:
    // The cache the chat messages share.
    static MovieCache& Shared();

    explicit MovieCache(QObject* parent = nullptr);
    ~MovieCache() override;

    // The running movie, or null while its bytes are on their way (Loaded follows) and after
    // the address failed.
    std::shared_ptr<QMovie> Movie(const QUrl& url);
    bool HasFailed(const QUrl& url) const { return _failed.contains(url); }

signals:
    // The address is ready to play, or it failed (HasFailed then says so).
    void Loaded(const QUrl& url);

private:
    void OnFinished(QNetworkReply* reply);
    std::shared_ptr<QMovie> Start(const QUrl& url, const QByteArray& bytes);

    QNetworkAccessManager* _network;
    QHash<QNetworkReply*, QUrl> _active;
    QSet<QUrl> _failed;
    QCache<QUrl, QByteArray> _bytes; // cost in kilobytes
    QHash<QUrl, std::weak_ptr<QMovie>> _movies;
};

} // namespace Platform
