#pragma once

#include <QUrl>

#include <memory>

namespace Platform {

class AdaptiveMediaSource;

// What a player opens: a plain address (any media libmpv reads, including an HLS playlist
// played with libmpv's own choices), or an adaptive source whose bitrate bounds and live offset
// decide which variant plays and where.
class MediaSource {
public:
    static MediaSource CreateFromUri(const QUrl& uri);
    static MediaSource CreateFromAdaptiveMediaSource(std::shared_ptr<AdaptiveMediaSource> source);

    // The address the source was made from (for an adaptive source, the playlist's).
    QUrl Uri() const;
    // The adaptive source, or null for a plain one.
    const std::shared_ptr<AdaptiveMediaSource>& AdaptiveSource() const { return adaptive_; }

private:
    QUrl uri_;
    std::shared_ptr<AdaptiveMediaSource> adaptive_;
};

} // namespace Platform
