#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Platform {

// What the media layer needs to know of an HLS playlist: whether it is one at all, the
// variants of a master playlist, and the target duration and end of a media playlist.
struct HlsPlaylistSummary {
    struct Variant {
        quint32 bandwidth = 0; // BANDWIDTH of its stream information line, bits per second
        QUrl uri;              // resolved against the playlist's own address
    };

    bool isPlaylist = false;               // the text starts with #EXTM3U
    QList<Variant> variants;               // in the order written; empty for a media playlist
    std::optional<double> targetDuration;  // EXT-X-TARGETDURATION of a media playlist
    bool hasEndList = false;               // EXT-X-ENDLIST: the list is complete (not live)

    bool IsMaster() const { return !variants.isEmpty(); }

    // Reads the playlist text served at `address`. Variants whose address is not http or
    // https with a host are left out, so a playlist cannot point the player at local files.
    static HlsPlaylistSummary Parse(const QString& text, const QUrl& address);
};

} // namespace Platform
