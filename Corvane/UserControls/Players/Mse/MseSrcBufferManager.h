#pragma once

#include "HlsInfo.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace Platform {
class MseStreamSource;
class MseSourceBuffer;
} // namespace Platform

namespace Corvane {

// Feeds the segments of a live media playlist, each once and in order, into the one buffer
// of a stream source, and reads the playlist again for new segments while little is
// buffered ahead. The stream ends at the playlist's end list, or once the playlist brought
// nothing new for several target durations; a healthy live stream never ends.
class MseSrcBufferManager : public QObject {
    Q_OBJECT
public:
    using Seconds = std::chrono::duration<double>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Fruitless re-reads, at half a target duration each, before the stream counts as over.
    static constexpr int _maxRefreshCount = 6;
    // Attempts at one segment before it is skipped.
    static constexpr int MaxSegmentAttempts = 3;
    // Nothing more is appended while this much is buffered ahead of playback.
    static constexpr Seconds MaxBufferedAhead{30};
    // Media kept behind the playhead when the buffer is trimmed.
    static constexpr Seconds KeptBehind{10};

    MseSrcBufferManager(Platform::MseStreamSource* mse, QString mimeType, HlsInfo mediaInfo, QObject* parent = nullptr);

    // A monotonic clock for the re-read pacing (tests move it by hand).
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    bool Appending() const;
    bool IsEndOfStream() const { return isEndOfStream; }
    const HlsInfo& MediaInfo() const { return _mediaInfo; }

    // One feeding step at playback position `now`: appends the next segment, or reads the
    // playlist again when everything known is appended. Never throws.
    QCoro::Task<> AddSegment(Seconds now);
    // Forgets what lies more than KeptBehind behind `now`.
    void CleanBuffer(Seconds now);
    // Reads the playlist again; true when it names a segment that was not appended yet.
    QCoro::Task<bool> RefreshMediaInfo();

private:
    std::optional<HlsSegment> NextSegment() const;
    bool IsAfterLastAdded(const HlsSegment& segment) const;
    Seconds BufferedAhead(Seconds now) const;
    Seconds TargetDuration() const;
    QCoro::Task<> AppendSegment(HlsSegment segment);
    QCoro::Task<> WaitForNews(Seconds now);
    void EndStream();

    Platform::MseStreamSource* _mse;
    Platform::MseSourceBuffer* _srcBuffer;
    HlsInfo _mediaInfo;
    bool internalAppending = false;
    bool isEndOfStream = false;
    std::optional<HlsSegment> _lastAdded;
    QString _appendedInit;
    int _segmentAttempts = 0; // failed attempts at the segment after _lastAdded
    int _refreshCount = 0;    // re-reads in a row that brought nothing new
    std::optional<std::chrono::steady_clock::time_point> _lastRefresh;
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
};

} // namespace Corvane
