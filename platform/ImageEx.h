#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace Platform {

// The one loader of the program's pictures (thumbnails, box art, profile pictures, emotes and
// badges) fetched over HTTP(S): kept on disk in an HTTP cache and, decoded, in memory, both
// bounded; everyone who asks for an address while it is on its way shares one download.
//
// Load answers at once: with the image when it is in memory, otherwise with a null pixmap
// while the image is fetched and decoded; Loaded then says it is ready and a new Load gets it.
// Only http and https addresses are fetched. An image that cannot be fetched or decoded is
// remembered as failed for a while (Failed says so), so repainting does not ask for it again
// and again; once that while is over, the next Load tries the address anew.
class ImageEx : public QObject {
    Q_OBJECT
public:
    enum class State { None, Queued, Loading, Ready, Failed };

    // $XDG_CACHE_HOME/corvane/images
    static QString DefaultCacheDirectory();
    // The loader the application's lists share.
    static ImageEx& Shared();

    explicit ImageEx(const QString& cacheDirectory = DefaultCacheDirectory(), QObject* parent = nullptr);
    ~ImageEx() override;

    // The image scaled to fill `size` (keeping its proportions, the overflow cut evenly from
    // both sides); an empty size gives the image as decoded. A null pixmap while the image is
    // not ready, after it failed, and for an address that is not http or https.
    QPixmap Load(const QUrl& url, const QSize& size);
    State StateOf(const QUrl& url) const;

    // The encoded bytes of a picture of several frames (an animated GIF or WebP), for a player
    // of its own. nullopt while they are on their way (Loaded or Failed follows), for a still
    // picture (IsAnimated then answers false) and after a failure. Bytes that memory let go are
    // fetched again, from the disk cache.
    std::optional<QByteArray> AnimatedBytes(const QUrl& url);
    // Whether the picture has several frames; nullopt until it has been decoded.
    std::optional<bool> IsAnimated(const QUrl& url) const;

    // How long a failed address is left alone before it is tried again.
    static constexpr std::chrono::seconds DefaultRetryDelay { 120 };
    void SetRetryDelay(std::chrono::milliseconds delay) { _retryDelay = delay; }

    // Downloads running at the same time; the others wait, the most recently asked first.
    int MaxConcurrentDownloads() const { return _maxConcurrent; }
    void SetMaxConcurrentDownloads(int count);
    int ActiveDownloads() const { return static_cast<int>(_active.size()); }

signals:
    void Loaded(const QUrl& url);
    void Failed(const QUrl& url);

private:
    struct Decoded {
        QImage image;
        bool animated = false;
    };
    static Decoded Decode(const QByteArray& bytes);

    bool HasFailed(const QUrl& url) const;
    void Request(const QUrl& url);
    void StartDownloads();
    void Download(const QUrl& url);
    void OnFinished(QNetworkReply* reply);
    void OnDecoded(const QUrl& url, const Decoded& decoded, const QByteArray& bytes);
    void MarkFailed(const QUrl& url);
    QPixmap Scaled(const QUrl& url, const QImage& image, const QSize& size);

    QNetworkAccessManager* _network;
    QNetworkDiskCache* _diskCache;
    int _maxConcurrent = 6;
    QList<QUrl> _queue; // newest last
    QSet<QUrl> _queued;
    QHash<QNetworkReply*, QUrl> _active;
    QSet<QUrl> _loading; // being downloaded or decoded
    // When each failed address may be tried again.
    QHash<QUrl, std::chrono::steady_clock::time_point> _failed;
    std::chrono::milliseconds _retryDelay = DefaultRetryDelay;
    QCache<QUrl, QImage> _images;    // decoded images, cost in kilobytes
    QCache<QString, QPixmap> _scaled; // per address and size, cost in kilobytes
    QCache<QUrl, QByteArray> _animatedBytes; // encoded, cost in kilobytes
    QSet<QUrl> _animated;                    // decoded with several frames
    QSet<QUrl> _still;                       // decoded with one frame
};

} // namespace Platform
