#pragma once

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <deque>

namespace Platform {

// Bytes handed from the program's thread to a reader on another thread (libmpv's demuxer),
// in the order they were pushed. Bytes leave the queue as they are read, so it holds only
// what the reader has not taken yet.
class SegmentByteQueue {
public:
    // Ignored once the queue was ended or cancelled.
    void Push(QByteArray bytes);
    // The reader gets end of file once it has read what was pushed before.
    void End();
    // Every waiting and later read returns at once without data.
    void Cancel();

    // Waits until bytes are queued, the queue was ended or it was cancelled. Returns the
    // number of bytes copied into `buffer` (at most `size`), 0 at the end, -1 when cancelled.
    qint64 Read(char* buffer, qint64 size);

    qint64 QueuedBytes() const;
    bool IsCancelled() const;

private:
    mutable QMutex mutex_;
    QWaitCondition changed_;
    std::deque<QByteArray> chunks_;
    qsizetype offset_ = 0; // bytes of the front chunk already read
    qint64 queued_ = 0;
    bool ended_ = false;
    bool cancelled_ = false;
};

} // namespace Platform
