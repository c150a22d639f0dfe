/*
 * Opens an HLS playlist as a source, then derives from its settings which address to play and
 * where a live list starts. CreateFromUri downloads the text and passes it to FromPlaylist, where
 * the object is built. The setters only store values, and PlaybackUri and LiveStartIndex work from
 * them afresh on each call, so a setting counts only when made before the caller asks.
 */
#include "AdaptiveMediaSource.h"

#include "PlaylistDownload.h"

#include <algorithm>
#include <cmath>

namespace Platform {

AdaptiveMediaSource::AdaptiveMediaSource(QUrl uri, HlsPlaylistSummary summary)
    : uri_(std::move(uri)), summary_(std::move(summary))
{
}

QCoro::Task<AdaptiveMediaSourceCreationResult> AdaptiveMediaSource::CreateFromUri(QUrl uri)
{
    AdaptiveMediaSourceCreationResult result;
    const PlaylistDownload download = co_await PlaylistDownload::Get(uri);
    // Copied before the check on the download, so a failed one still reports its HTTP status.
    result.HttpStatusCode = download.httpStatus;
    if (!download.ok) {
        result.Status = AdaptiveMediaSourceCreationStatus::ManifestDownloadFailure;
        co_return result;
    }
    const HlsPlaylistSummary summary = HlsPlaylistSummary::Parse(download.text, download.finalUri);
    if (!summary.isPlaylist) {
        result.Status = AdaptiveMediaSourceCreationStatus::UnsupportedManifestContentType;
        co_return result;
    }
    // The same text and address already passed the isPlaylist check, so null here means a master
    // playlist without a usable variant.
    result.MediaSource = FromPlaylist(download.finalUri, download.text);
    result.Status = result.MediaSource ? AdaptiveMediaSourceCreationStatus::Success
                                       : AdaptiveMediaSourceCreationStatus::ManifestParseFailure;
    co_return result;
}

std::shared_ptr<AdaptiveMediaSource> AdaptiveMediaSource::FromPlaylist(const QUrl& uri, const QString& text)
{
    HlsPlaylistSummary summary = HlsPlaylistSummary::Parse(text, uri);
    if (!summary.isPlaylist)
        return nullptr;
    // A master playlist whose every variant was left out (no address, or not http/https)
    // names nothing to play; it still carries stream information lines.
    const bool masterWithoutVariants = !summary.IsMaster() && text.contains(QLatin1String("#EXT-X-STREAM-INF"));
    if (masterWithoutVariants)
        return nullptr;
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<AdaptiveMediaSource>(new AdaptiveMediaSource(uri, std::move(summary)));
}

QList<quint32> AdaptiveMediaSource::AvailableBitrates() const
{
    QList<quint32> bitrates;
    for (const HlsPlaylistSummary::Variant& variant : summary_.variants)
        bitrates.append(variant.bandwidth);
    std::sort(bitrates.begin(), bitrates.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    bitrates.erase(std::unique(bitrates.begin(), bitrates.end()), bitrates.end());
    return bitrates;
}

QUrl AdaptiveMediaSource::PlaybackUri() const
{
    if (!summary_.IsMaster())
        return uri_;
    QList<HlsPlaylistSummary::Variant> candidates;
    for (const HlsPlaylistSummary::Variant& variant : summary_.variants) {
        const bool aboveMin = !desiredMinBitrate_ || variant.bandwidth >= *desiredMinBitrate_;
        const bool belowMax = !desiredMaxBitrate_ || variant.bandwidth <= *desiredMaxBitrate_;
        if (aboveMin && belowMax)
            candidates.append(variant);
    }
    // Bounds that exclude every variant are ignored rather than leaving nothing to play; first()
    // and last() below need a non-empty list.
    if (candidates.isEmpty())
        candidates = summary_.variants;
    // The first of equal bandwidths wins, as written in the playlist.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.bandwidth < b.bandwidth; });
    // With variants of 1, 3 and 6 Mbit/s and only an upper bound of 4, the candidates are 1 and 3
    // and the target 4, so 3 is chosen. An initial bitrate of 0.5 stops the loop at once and
    // leaves the lowest, 1.
    const quint32 target = initialBitrate_     ? *initialBitrate_
                           : desiredMaxBitrate_ ? *desiredMaxBitrate_
                                                : candidates.last().bandwidth;
    const HlsPlaylistSummary::Variant* chosen = &candidates.first();
    for (const HlsPlaylistSummary::Variant& variant : candidates) {
        if (variant.bandwidth > target)
            break;
        if (variant.bandwidth > chosen->bandwidth)
            chosen = &variant;
    }
    return chosen->uri;
}

std::optional<double> AdaptiveMediaSource::KnownTargetDuration() const
{
    return summary_.IsMaster() ? std::nullopt : summary_.targetDuration;
}

bool AdaptiveMediaSource::NeedsTargetDuration() const
{
    return desiredLiveOffset_ && desiredLiveOffset_->count() > 0;
}

std::optional<int> AdaptiveMediaSource::LiveStartIndex(std::optional<double> targetDuration) const
{
    if (!desiredLiveOffset_)
        return std::nullopt;
    if (!NeedsTargetDuration())
        return -1;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // durations.
    if (!targetDuration || !(*targetDuration > 0))
        return std::nullopt;
    // A small tolerance, so an offset of exactly two segments does not round up to three.
    const int segments = static_cast<int>(std::ceil(desiredLiveOffset_->count() / *targetDuration - 1e-9));
    // Negative values count from the end of the list: 10 s over 4 s segments rounds 2.5 up to 3
    // and gives -3, while 8 s gives -2.
    return -std::max(1, segments);
}

} // namespace Platform
