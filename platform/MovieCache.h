#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>

class QMovie;

namespace Platform {

class ImageEx;

// Animated pictures (GIF, WebP) of chat emotes, played as movies. The bytes come from the
// program's one image loader, so a picture shown still and played shares one download and
// one bounded cache. Everyone who shows the same address shares one running movie; it stops
// and goes when the last holder lets it go.
// An address that cannot be fetched, or that holds a still picture, gives null; a failed one
// is tried again when the loader's while for it is over.
class MovieCache : public QObject {
    Q_OBJECT
public:
    // The cache the chat messages share, on the shared image loader.
    static MovieCache& Shared();

    explicit MovieCache(ImageEx& loader, QObject* parent = nullptr);
    ~MovieCache() override;

    // The running movie, or null while its bytes are on their way (Loaded follows), for a still
    // picture and after the address failed.
    std::shared_ptr<QMovie> Movie(const QUrl& url);
    // The address gives no movie: it failed to load or it is no animation.
    bool HasFailed(const QUrl& url) const;

signals:
    // The address is ready to play, or it gives no movie (HasFailed then says so).
    void Loaded(const QUrl& url);

private:
    void OnLoaderDone(const QUrl& url);
    std::shared_ptr<QMovie> Start(const QUrl& url, const QByteArray& bytes);

    QPointer<ImageEx> _loader;
    QSet<QUrl> _waiting;
    QSet<QUrl> _unplayable; // bytes that no movie can play
    QHash<QUrl, std::weak_ptr<QMovie>> _movies;
};

} // namespace Platform
