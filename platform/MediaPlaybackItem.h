#pragma once

#include "MediaSource.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace Platform {

enum class MediaPlaybackType { Unknown, Music, Video, Image };

// How the desktop shows what plays (its media controls). Only Title and Artist leave the
// program; the thumbnail address is kept for the player's own use.
struct MediaItemDisplayProperties {
    MediaPlaybackType Type = MediaPlaybackType::Unknown;
    QString Title;
    QString Artist;
    QUrl Thumbnail;
};

// A source with the display properties of what it plays; the unit a player's Source holds.
class MediaPlaybackItem {
public:
    explicit MediaPlaybackItem(MediaSource source) : source_(std::move(source)) {}

    static std::shared_ptr<MediaPlaybackItem> Create(MediaSource source)
    {
        return std::make_shared<MediaPlaybackItem>(std::move(source));
    }

    const MediaSource& Source() const { return source_; }

    // A copy to change; the change takes effect with ApplyDisplayProperties.
    MediaItemDisplayProperties GetDisplayProperties() const { return display_; }
    void ApplyDisplayProperties(MediaItemDisplayProperties properties) { display_ = std::move(properties); }

private:
    MediaSource source_;
    MediaItemDisplayProperties display_;
};

} // namespace Platform
