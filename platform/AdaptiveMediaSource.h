#pragma once

#include "HlsPlaylistSummary.h"
#include "PlaybackSession.h"

#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Platform {

class AdaptiveMediaSource;

enum class AdaptiveMediaSourceCreationStatus {
    Success,
    ManifestDownloadFailure,        // the playlist could not be fetched (network, HTTP status)
    ManifestParseFailure,           // an HLS master playlist without one usable variant
    UnsupportedManifestContentType, // the answer is not an HLS playlist
};

struct AdaptiveMediaSourceCreationResult {
    AdaptiveMediaSourceCreationStatus Status = AdaptiveMediaSourceCreationStatus::ManifestDownloadFailure;
    std::shared_ptr<AdaptiveMediaSource> MediaSource; // set on Success only
    int HttpStatusCode = 0;                           // of the playlist's answer; 0 when none came
};

// An HLS playlist opened with bitrate bounds and a live offset.
//
// libmpv picks one variant when it opens a master playlist and never switches afterwards, so
// the bitrate properties choose that variant here: the player opens the chosen variant's media
// playlist directly (see PlaybackUri). The bounds are honoured at that one choice.
//
// The live offset becomes lavf's live_start_index: playback of a live list starts that many
// segments before its end, the fewest that lie at least DesiredLiveOffset behind the live edge
// (and at least the last segment, for an offset of 0). A recorded list ignores it.
class AdaptiveMediaSource {
public:
    using Seconds = PlaybackSession::Seconds;

    // Fetches the playlist. Success for an HLS master playlist with at least one http(s)
    // variant, or for an HLS media playlist; otherwise the status says why, and the caller
    // plays the address as a plain MediaSource.
    static QCoro::Task<AdaptiveMediaSourceCreationResult> CreateFromUri(QUrl uri);

    // The source of a playlist already read (the text served at `uri`); null unless it is one
    // CreateFromUri would accept.
    static std::shared_ptr<AdaptiveMediaSource> FromPlaylist(const QUrl& uri, const QString& text);

    QUrl Uri() const { return uri_; }

    // The distinct BANDWIDTH values of the variants, lowest first; empty for a media playlist.
    QList<quint32> AvailableBitrates() const;

    std::optional<quint32> InitialBitrate() const { return initialBitrate_; }
    void SetInitialBitrate(std::optional<quint32> bitrate) { initialBitrate_ = bitrate; }
    std::optional<quint32> DesiredMinBitrate() const { return desiredMinBitrate_; }
    void SetDesiredMinBitrate(std::optional<quint32> bitrate) { desiredMinBitrate_ = bitrate; }
    std::optional<quint32> DesiredMaxBitrate() const { return desiredMaxBitrate_; }
    void SetDesiredMaxBitrate(std::optional<quint32> bitrate) { desiredMaxBitrate_ = bitrate; }

    // Unset: libmpv's default start on a live list (three segments from the end).
    std::optional<Seconds> DesiredLiveOffset() const { return desiredLiveOffset_; }
    void SetDesiredLiveOffset(std::optional<Seconds> offset) { desiredLiveOffset_ = offset; }

    // The address to open: the variant the bitrate properties choose, or the playlist itself
    // when it is a media playlist. The choice, among the variants inside the bounds (all of
    // them when none is): the highest bandwidth not above the initial bitrate (the upper bound
    // when no initial bitrate is set; the highest variant when neither is), else the lowest.
    QUrl PlaybackUri() const;

    // The target duration of the list PlaybackUri names, when this source read that list.
    std::optional<double> KnownTargetDuration() const;

    // Whether LiveStartIndex needs the target duration of the list PlaybackUri names (a live
    // offset above 0 is counted in segments of that length).
    bool NeedsTargetDuration() const;
    // live_start_index for a live list of that target duration in seconds; nullopt without a
    // live offset, or when one above 0 meets an unknown target duration.
    std::optional<int> LiveStartIndex(std::optional<double> targetDuration) const;

private:
    AdaptiveMediaSource(QUrl uri, HlsPlaylistSummary summary);

    QUrl uri_;
    HlsPlaylistSummary summary_;
    std::optional<quint32> initialBitrate_;
    std::optional<quint32> desiredMinBitrate_;
    std::optional<quint32> desiredMaxBitrate_;
    std::optional<Seconds> desiredLiveOffset_;
};

} // namespace Platform
