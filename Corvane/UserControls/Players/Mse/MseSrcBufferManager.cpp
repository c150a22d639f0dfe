/*
 * Keeps a source buffer filled in small steps driven from outside: LivePlayer calls AddSegment and
 * then CleanBuffer on its timer. A step either appends the segment after _lastAdded, re-reads the
 * playlist when none is left, or ends the stream. _lastAdded outlives each re-read, and comparing
 * against it is what keeps a segment from being appended twice. Downloads suspend the step, so the
 * object may be gone when one returns; a QPointer is checked before members are touched again.
 */
#include "MseSrcBufferManager.h"

#include "HlsParser.h"
#include "MseStreamSource.h"
#include "SegmentDownload.h"

#include <QPointer>

#include <exception>

namespace Corvane {
namespace {

// Used when a playlist states no target duration.
constexpr MseSrcBufferManager::Seconds DefaultTargetDuration{2};

struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

} // namespace

MseSrcBufferManager::MseSrcBufferManager(Platform::MseStreamSource* mse, QString mimeType, HlsInfo mediaInfo, QObject* parent)
    : QObject(parent), _mse(mse), _srcBuffer(mse->AddSourceBuffer(mimeType)), _mediaInfo(std::move(mediaInfo))
{
}

// The buffer's own flag does not cover the time a download takes; internalAppending does, so a
// tick during one starts no second step.
bool MseSrcBufferManager::Appending() const
{
    return _srcBuffer->Updating() || internalAppending;
}

QCoro::Task<> MseSrcBufferManager::AddSegment(Seconds now)
{
    if (Appending() || isEndOfStream)
        co_return;
    internalAppending = true;
    QPointer<MseSrcBufferManager> self(this);
    try {
        if (const std::optional<HlsSegment> next = NextSegment()) {
            // With enough buffered the step does nothing, and the segment stays next in line.
            if (BufferedAhead(now) < MaxBufferedAhead)
                co_await AppendSegment(*next);
        } else if (_mediaInfo.EndList) {
            EndStream();
        } else {
            co_await WaitForNews(now);
        }
    } catch (const std::exception&) {
        // A step that failed is tried again at the next one.
    }
    if (self)
        internalAppending = false;
}

QCoro::Task<> MseSrcBufferManager::WaitForNews(Seconds now)
{
    const auto at = clock_();
    // The first re-read is due at once. With a target of 6 s the following ones are at least 3 s
    // apart.
    const bool due = !_lastRefresh || at - *_lastRefresh >= std::chrono::duration_cast<std::chrono::steady_clock::duration>(TargetDuration() / 2);
    if (BufferedAhead(now) >= TargetDuration() || !due)
        co_return;
    // Noted before the download, so a failed read has to wait its turn as well.
    _lastRefresh = at;
    QPointer<MseSrcBufferManager> self(this);
    bool found = false;
    try {
        found = co_await RefreshMediaInfo();
    } catch (const std::exception&) {
        // A playlist that cannot be read counts as one that brought nothing new.
    }
    if (!self)
        co_return;
    // One read with news starts the count over. If that read also carried the end list, AddSegment
    // appends the remaining segments before it ends the stream.
    _refreshCount = found ? 0 : _refreshCount + 1;
    if (!found && (_mediaInfo.EndList || _refreshCount >= _maxRefreshCount))
        EndStream();
}

QCoro::Task<bool> MseSrcBufferManager::RefreshMediaInfo()
{
    QPointer<MseSrcBufferManager> self(this);
    HlsInfo info = co_await HlsParser::ParseHls(_mediaInfo.SourceUrl);
    if (!self)
        co_return false;
    // Replaced only after a successful read; when ParseHls throws, the old playlist stays in use.
    _mediaInfo = std::move(info);
    co_return NextSegment().has_value();
}

QCoro::Task<> MseSrcBufferManager::AppendSegment(HlsSegment segment)
{
    QPointer<MseSrcBufferManager> self(this);
    // Segments sharing an initialisation section need it once, so it is fetched again only when
    // its address changes.
    if (!segment.InitUrl.isEmpty() && segment.InitUrl != _appendedInit) {
        const Platform::SegmentDownload init = co_await Platform::SegmentDownload::Get(QUrl(segment.InitUrl));
        if (!self)
            co_return;
        if (!init.ok) {
            // Without its initialisation section the segment cannot play: try both again.
            if (++_segmentAttempts >= MaxSegmentAttempts) {
                _lastAdded = segment;
                _segmentAttempts = 0;
            }
            co_return;
        }
        _srcBuffer->AppendBuffer(init.bytes, Seconds(0));
        _appendedInit = segment.InitUrl;
    }
    const Platform::SegmentDownload media = co_await Platform::SegmentDownload::Get(QUrl(segment.SourceUrl));
    if (!self || isEndOfStream)
        co_return;
    if (media.ok) {
        // A playlist that gives no duration for the segment gets the target duration in its place.
        const double duration = segment.Duration > 0 ? segment.Duration : TargetDuration().count();
        _srcBuffer->AppendBuffer(media.bytes, Seconds(duration));
    } else if (++_segmentAttempts < MaxSegmentAttempts) {
        // _lastAdded is left alone, so the next step picks the same segment again.
        co_return;
    }
    // Appended, or given up after its last attempt: the feeding goes on with the next one.
    _lastAdded = segment;
    _segmentAttempts = 0;
}

void MseSrcBufferManager::CleanBuffer(Seconds now)
{
    if (isEndOfStream)
        return;
    const QList<Platform::MediaTimeRange> ranges = _srcBuffer->Buffered();
    // At 25 s with the first range starting at 0, this removes 0 to 15. At 8 s the limit is -2 and
    // nothing goes.
    if (!ranges.isEmpty() && now - KeptBehind > ranges.first().Start)
        _srcBuffer->Remove(ranges.first().Start, now - KeptBehind);
}

std::optional<HlsSegment> MseSrcBufferManager::NextSegment() const
{
    // After sequence 12, a playlist holding 11 to 15 yields 13. Segments merely announced ahead
    // are not looked at.
    for (const HlsSegment& segment : _mediaInfo.Segments) {
        if (!_lastAdded || IsAfterLastAdded(segment))
            return segment;
    }
    return std::nullopt;
}

// Segments are ordered by their dates where both have one, else by media sequence.
bool MseSrcBufferManager::IsAfterLastAdded(const HlsSegment& segment) const
{
    if (segment.StartTime.isValid() && _lastAdded->StartTime.isValid())
        return segment.StartTime > _lastAdded->StartTime;
    return segment.Sequence > _lastAdded->Sequence;
}

MseSrcBufferManager::Seconds MseSrcBufferManager::BufferedAhead(Seconds now) const
{
    const QList<Platform::MediaTimeRange> ranges = _srcBuffer->Buffered();
    if (ranges.isEmpty() || ranges.last().End <= now)
        return Seconds(0);
    // Measured to the end of the last range: an end of 42 s at position 30 gives 12 s.
    return ranges.last().End - now;
}

MseSrcBufferManager::Seconds MseSrcBufferManager::TargetDuration() const
{
    return _mediaInfo.TargetDuration > 0 ? Seconds(_mediaInfo.TargetDuration) : DefaultTargetDuration;
}

void MseSrcBufferManager::EndStream()
{
    // Nothing sets this back, so later calls to AddSegment and CleanBuffer return at once.
    isEndOfStream = true;
    _mse->EndOfStream();
}

} // namespace Corvane
