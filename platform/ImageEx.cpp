/*
 * Fetches, decodes, scales and caches pictures by address. Load and AnimatedBytes answer from
 * memory or call Request, which queues the address; StartDownloads moves queued addresses into
 * free download slots. OnFinished passes the bytes to a worker thread for decoding, and OnDecoded
 * stores the result back on the loader's own thread and emits Loaded. An address goes from _queued
 * to _loading, where it stays until it is decoded or failed, while _active covers the download
 * alone, so decoding takes up no slot.
 */
#include "ImageEx.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace Platform {

namespace {

// Cache costs are counted in kilobytes, so this is 96 MB. A 1920x1080 image at 4 bytes a pixel
// costs 8101, which leaves room for 12 of them.
constexpr int DecodedImagesKilobytes = 96 * 1024;
constexpr int ScaledImagesKilobytes = 64 * 1024;
constexpr int AnimatedBytesKilobytes = 32 * 1024;
// Failed addresses remembered at most; the oldest are dropped first once the while is over.
constexpr qsizetype FailedKept = 4096;
constexpr qsizetype HintsKept = 16384;
constexpr qint64 DiskCacheBytes = 100 * 1024 * 1024;
constexpr int TransferTimeoutMs = 100'000;

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
               || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
}

int Kilobytes(qsizetype bytes)
{
    // The extra 1 keeps a picture under 1024 bytes from costing 0 and so escaping the cache limit;
    // 10000 bytes count as 10.
    return static_cast<int>(bytes / 1024) + 1;
}

} // namespace

// Runs on a worker thread, so it touches no member and yields a QImage rather than a QPixmap,
// which belongs to the GUI thread. Unreadable bytes give a null image, which OnDecoded treats as a
// failure.
ImageEx::Decoded ImageEx::Decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    Decoded decoded;
    decoded.image = reader.read();
    // Some formats only count their frames by reading them: a next one to read is enough.
    const int frames = reader.imageCount();
    decoded.animated = reader.supportsAnimation() && (frames > 1 || (frames == 0 && reader.canRead()));
    return decoded;
}

QString ImageEx::DefaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/corvane/images");
}

ImageEx& ImageEx::Shared()
{
    // Owned by the application object, so it goes before the network layer is torn down.
    static QPointer<ImageEx> shared;
    // The QPointer turns null when the application object deletes the loader, so a later call
    // makes a new one instead of using a dangling pointer.
    if (!shared)
        shared = new ImageEx(DefaultCacheDirectory(), QCoreApplication::instance());
    return *shared;
}

ImageEx::ImageEx(const QString& cacheDirectory, QObject* parent)
    : QObject(parent), _network(new QNetworkAccessManager(this)), _diskCache(new QNetworkDiskCache(this))
{
    QDir().mkpath(cacheDirectory);
    _diskCache->setCacheDirectory(cacheDirectory);
    _diskCache->setMaximumCacheSize(DiskCacheBytes);
    _network->setCache(_diskCache);
    _images.setMaxCost(DecodedImagesKilobytes);
    _scaled.setMaxCost(ScaledImagesKilobytes);
    _animatedBytes.setMaxCost(AnimatedBytesKilobytes);
    connect(_network, &QNetworkAccessManager::finished, this, &ImageEx::OnFinished);
}

ImageEx::~ImageEx() = default;

QPixmap ImageEx::Load(const QUrl& url, const QSize& size)
{
    if (!IsWebAddress(url) || HasFailed(url))
        return {};
    if (const QImage* image = _images.object(url))
        return Scaled(url, *image, size);
    Request(url);
    return {};
}

std::optional<QByteArray> ImageEx::AnimatedBytes(const QUrl& url)
{
    if (!IsWebAddress(url) || HasFailed(url))
        return std::nullopt;
    if (const QByteArray* bytes = _animatedBytes.object(url))
        return *bytes;
    // A picture known to be still has no bytes to wait for, so nothing is fetched while its image
    // is in memory.
    if (_still.contains(url) && _images.contains(url))
        return std::nullopt;
    Request(url);
    return std::nullopt;
}

std::optional<bool> ImageEx::IsAnimated(const QUrl& url) const
{
    if (_animated.contains(url))
        return true;
    if (_still.contains(url))
        return false;
    return std::nullopt;
}

bool ImageEx::HasFailed(const QUrl& url) const
{
    const auto found = _failed.constFind(url);
    // The steady clock keeps the delay right when the system time is changed. An expired entry
    // stays in the table but no longer counts; Request removes it.
    return found != _failed.cend() && std::chrono::steady_clock::now() < *found;
}

void ImageEx::Request(const QUrl& url)
{
    _failed.remove(url);
    if (_queued.contains(url)) {
        // Asked again: it is on screen now, so it goes to the front of the queue.
        _queue.removeOne(url);
        // With 6 downloads running and A, then B waiting, B would go next; asking for A again
        // moves it to the end, and StartDownloads takes from the end.
        _queue.append(url);
    } else if (!_loading.contains(url)) {
        _queue.append(url);
        _queued.insert(url);
    }
    StartDownloads();
}

ImageEx::State ImageEx::StateOf(const QUrl& url) const
{
    if (!IsWebAddress(url) || HasFailed(url))
        return State::Failed;
    // Tested before the queue, so a picture fetched again only for its animated bytes still
    // reports Ready.
    if (_images.contains(url))
        return State::Ready;
    if (_queued.contains(url))
        return State::Queued;
    if (_loading.contains(url))
        return State::Loading;
    return State::None;
}

void ImageEx::SetMaxConcurrentDownloads(int count)
{
    // At least 1, since 0 would leave the queue waiting for good. A lower limit does not stop
    // running downloads; it only holds back new ones.
    _maxConcurrent = std::max(count, 1);
    StartDownloads();
}

void ImageEx::StartDownloads()
{
    while (!_queue.isEmpty() && _active.size() < _maxConcurrent) {
        const QUrl url = _queue.takeLast();
        _queued.remove(url);
        Download(url);
    }
}

void ImageEx::Download(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    // A copy in the disk cache is used while it is fresh; a stale one is checked with the server
    // first.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    _loading.insert(url);
    _active.insert(_network->get(request), url);
}

void ImageEx::OnFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Taking the reply out frees its slot, which the StartDownloads calls below then fill.
    const QUrl url = _active.take(reply);
    if (url.isEmpty())
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and counts as failed.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        MarkFailed(url);
        StartDownloads();
        return;
    }
    const QByteArray bytes = reply->readAll();
    auto* watcher = new QFutureWatcher<Decoded>(this);
    // Connected before setFuture, so a decode that ends at once is not missed. The watcher is a
    // child of the loader, so no result is delivered once the loader has gone.
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, url, bytes] {
        watcher->deleteLater();
        OnDecoded(url, watcher->result(), bytes);
    });
    watcher->setFuture(QtConcurrent::run(&ImageEx::Decode, bytes));
    StartDownloads();
}

void ImageEx::OnDecoded(const QUrl& url, const Decoded& decoded, const QByteArray& bytes)
{
    _loading.remove(url);
    if (decoded.image.isNull()) {
        MarkFailed(url);
        return;
    }
    _images.insert(url, new QImage(decoded.image), Kilobytes(decoded.image.sizeInBytes()));
    // Only hints of what a picture is: forgetting them costs one more look at the disk cache.
    if (_animated.size() + _still.size() >= HintsKept) {
        _animated.clear();
        _still.clear();
    }
    if (decoded.animated) {
        _animated.insert(url);
        _animatedBytes.insert(url, new QByteArray(bytes), Kilobytes(bytes.size()));
    } else {
        _still.insert(url);
    }
    emit Loaded(url);
}

void ImageEx::MarkFailed(const QUrl& url)
{
    _loading.remove(url);
    const auto now = std::chrono::steady_clock::now();
    // Only entries whose delay has passed are dropped, so addresses still held back are not
    // retried early.
    if (_failed.size() >= FailedKept)
        _failed.removeIf([now](const auto& entry) { return entry.value() <= now; });
    _failed.insert(url, now + _retryDelay);
    emit Failed(url);
}

QPixmap ImageEx::Scaled(const QUrl& url, const QImage& image, const QSize& size)
{
    // True when either side is 0 or less; the full-size pixmap is then made anew on each call and
    // not kept in _scaled.
    if (size.isEmpty())
        return QPixmap::fromImage(image);
    const QString key = url.toString() + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height());
    if (const QPixmap* cached = _scaled.object(key))
        return *cached;
    // A 200x100 image for a 50x50 size is scaled to 100x50, then cropped from x = 25, which cuts
    // 25 pixels from each side.
    const QImage filled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2, size.width(),
                     size.height());
    auto* pixmap = new QPixmap(QPixmap::fromImage(filled.copy(crop)));
    // Copied before the insert, because QCache takes ownership and deletes at once an object that
    // costs more than the whole cache.
    const QPixmap result = *pixmap;
    _scaled.insert(key, pixmap, Kilobytes(qsizetype(size.width()) * size.height() * 4));
    return result;
}

} // namespace Platform
