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

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace Platform {

// Images of the lists (thumbnails, box art, profile pictures) fetched over HTTP(S), kept on
// disk in an HTTP cache and, decoded, in memory.
//
// Load answers at once: with the image when it is in memory, otherwise with a null pixmap
// while the image is fetched and decoded; Loaded then says it is ready and a new Load gets it.
// Only http and https addresses are fetched. An image that cannot be fetched or decoded is
// remembered as failed for the life of the loader, so repainting never asks for it again.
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

    // Downloads running at the same time; the others wait, the most recently asked first.
    int MaxConcurrentDownloads() const { return _maxConcurrent; }
    void SetMaxConcurrentDownloads(int count);
    int ActiveDownloads() const { return static_cast<int>(_active.size()); }

signals:
    void Loaded(const QUrl& url);

private:
    void StartDownloads();
    void Download(const QUrl& url);
    void OnFinished(QNetworkReply* reply);
    void OnDecoded(const QUrl& url, const QImage& image);
    void MarkFailed(const QUrl& url);
    QPixmap Scaled(const QUrl& url, const QImage& image, const QSize& size);

    QNetworkAccessManager* _network;
    QNetworkDiskCache* _diskCache;
    int _maxConcurrent = 6;
    QList<QUrl> _queue; // newest last
    QSet<QUrl> _queued;
    QHash<QNetworkReply*, QUrl> _active;
    QSet<QUrl> _loading; // being downloaded or decoded
    QSet<QUrl> _failed;
    QCache<QUrl, QImage> _images;    // decoded images, cost in kilobytes
    QCache<QString, QPixmap> _scaled; // per address and size, cost in kilobytes
};

} // namespace Platform
