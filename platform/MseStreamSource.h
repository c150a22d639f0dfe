#pragma once

#include "PlaybackSession.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

struct mpv_handle;

namespace Platform {

class SegmentByteQueue;

// Where the bytes appended to a source buffer go: the stream libmpv reads in the program, a
// recorder in tests.
class SegmentSink {
public:
    virtual ~SegmentSink() = default;
    virtual void Write(QByteArray bytes) = 0;
    // Nothing follows what was written.
    virtual void End() = 0;
};

// The one buffer of a stream source. Appends go straight to the source's sink, so the buffer
// is never busy with an earlier append. It keeps its own account of the media time it was
// given (each append says how long it plays), as one range from the start of the stream; the
// reader may lag behind it.
class MseSourceBuffer {
public:
    using Seconds = std::chrono::duration<double>;

    MseSourceBuffer(QString mimeType, std::shared_ptr<SegmentSink> sink);

    const QString& MimeType() const { return mimeType_; }
    bool Updating() const { return false; }

    // `duration` is the media time the bytes hold: 0 for an initialisation section.
    void AppendBuffer(QByteArray bytes, Seconds duration);
    // What was appended and not removed: empty before the first timed append.
    QList<MediaTimeRange> Buffered() const;
    // Forgets the media time in [start, end) at the front of the buffered range; the bytes
    // themselves left the stream as they were read.
    void Remove(Seconds start, Seconds end);

private:
    QString mimeType_;
    std::shared_ptr<SegmentSink> sink_;
    Seconds start_{0};
    Seconds end_{0};
};

// A stream that the program fills segment by segment and libmpv plays as one file, through
// the segment protocol (Uri()). Set a media source made from Uri() on a MediaPlayer; once
// libmpv opens the stream, SourceOpened is raised and appends are read in order. After
// EndOfStream the reader gets end of file behind what was appended. Destroying the source
// (or stopping the player) ends a read that waits for data, so nothing hangs.
class MseStreamSource : public QObject {
    Q_OBJECT
public:
    using Seconds = std::chrono::duration<double>;

    // A source for libmpv.
    explicit MseStreamSource(QObject* parent = nullptr);
    // A source writing into `sink` instead; it counts as open at once (tests).
    explicit MseStreamSource(std::shared_ptr<SegmentSink> sink, QObject* parent = nullptr);
    ~MseStreamSource() override;

    // corvseg://stream-<number>: meaningful only while the source lives.
    QUrl Uri() const;
    bool IsOpen() const { return open_; }

    // The source's one buffer, made on the first call; later calls return it too.
    MseSourceBuffer* AddSourceBuffer(const QString& mimeType);

    // No duration: a live stream.
    std::optional<Seconds> Duration() const { return duration_; }
    void SetDuration(std::optional<Seconds> duration) { duration_ = duration; }

    void EndOfStream();
    bool IsEnded() const { return ended_; }

    // Unread bytes waiting for libmpv; 0 for another sink.
    qint64 QueuedBytes() const;

signals:
    void SourceOpened();
    void SourceEnded();

private:
    friend struct SegmentProtocol;
    Q_INVOKABLE void MarkOpened();

    quint64 id_ = 0;
    std::shared_ptr<SegmentByteQueue> queue_; // null for another sink
    std::shared_ptr<SegmentSink> sink_;
    std::unique_ptr<MseSourceBuffer> buffer_;
    std::optional<Seconds> duration_;
    bool open_ = false;
    bool ended_ = false;
};

// Makes the segment protocol known to a libmpv core; every core the program makes has it.
void RegisterSegmentProtocol(mpv_handle* core);

} // namespace Platform
