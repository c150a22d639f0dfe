/*
 * Holds one of two kinds of source: a plain address kept in uri_, or a shared adaptive source,
 * which then answers Uri() itself.
 */
#include "MediaSource.h"

#include "AdaptiveMediaSource.h"

namespace Platform {

MediaSource MediaSource::CreateFromUri(const QUrl& uri)
{
    MediaSource source;
    source.uri_ = uri;
    return source;
}

MediaSource MediaSource::CreateFromAdaptiveMediaSource(std::shared_ptr<AdaptiveMediaSource> source)
{
    MediaSource result;
    result.adaptive_ = std::move(source);
    return result;
}

QUrl MediaSource::Uri() const
{
    return adaptive_ ? adaptive_->Uri() : uri_;
}

} // namespace Platform
