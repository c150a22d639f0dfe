/*
 * Hands out running movies by address and holds them only weakly, so the callers' shared pointers
 * decide how long each one lives. Movie() returns a live movie, starts one from the loader's
 * bytes, or notes the address in _waiting. When the loader reports a noted address, OnLoaderDone
 * probes its bytes and emits Loaded, and the caller can ask Movie() again.
 */
#include "MovieCache.h"

#include "ImageEx.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMovie>

namespace Platform {

MovieCache& MovieCache::Shared()
{
    // Owned by the application object, so it goes before the network layer is torn down.
    static QPointer<MovieCache> shared;
    if (!shared)
        shared = new MovieCache(ImageEx::Shared(), QCoreApplication::instance());
    return *shared;
}

MovieCache::MovieCache(ImageEx& loader, QObject* parent) : QObject(parent), _loader(&loader)
{
    connect(&loader, &ImageEx::Loaded, this, &MovieCache::OnLoaderDone);
    connect(&loader, &ImageEx::Failed, this, &MovieCache::OnLoaderDone);
}

MovieCache::~MovieCache() = default;

std::shared_ptr<QMovie> MovieCache::Movie(const QUrl& url)
{
    if (!_loader || _unplayable.contains(url))
        return nullptr;
    if (auto running = _movies.value(url).lock())
        return running;
    if (const auto bytes = _loader->AnimatedBytes(url))
        return Start(url, *bytes);
    if (!HasFailed(url))
        _waiting.insert(url);
    return nullptr;
}

bool MovieCache::HasFailed(const QUrl& url) const
{
    return !_loader || _unplayable.contains(url) || _loader->IsAnimated(url) == false
           || _loader->StateOf(url) == ImageEx::State::Failed;
}

void MovieCache::OnLoaderDone(const QUrl& url)
{
    // The loader reports other pictures too; only addresses that Movie() was asked for are passed
    // on, once per wait.
    if (!_waiting.remove(url))
        return;
    if (const auto bytes = _loader ? _loader->AnimatedBytes(url) : std::nullopt) {
        QBuffer probe;
        probe.setData(*bytes);
        if (!QMovie(&probe).isValid())
            _unplayable.insert(url);
    }
    emit Loaded(url);
}

std::shared_ptr<QMovie> MovieCache::Start(const QUrl& url, const QByteArray& bytes)
{
    auto* buffer = new QBuffer;
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto* movie = new QMovie(buffer);
    // QMovie does not own its device, so the buffer is made its child and lives exactly as long.
    buffer->setParent(movie);
    movie->setCacheMode(QMovie::CacheAll);
    std::shared_ptr<QMovie> shared(movie);
    // A released movie leaves its expired entry behind; sweeping at each start keeps the table
    // from growing.
    _movies.removeIf([](const auto& entry) { return entry.value().expired(); });
    _movies.insert(url, shared);
    movie->start();
    return shared;
}

} // namespace Platform
