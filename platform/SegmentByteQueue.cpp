/*
 * Passes byte chunks from a writer to a blocking reader, with all state under one mutex. Push, End
 * and Cancel each wake the reader; End lets it drain what is queued first, while Cancel throws
 * that away.
 */
#include "SegmentByteQueue.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace Platform {

void SegmentByteQueue::Push(QByteArray bytes)
{
    // An empty chunk would end Read's wait with 0 bytes copied, which means end of file to the
    // reader.
    if (bytes.isEmpty())
        return;
    QMutexLocker lock(&mutex_);
    if (ended_ || cancelled_)
        return;
    queued_ += bytes.size();
    chunks_.push_back(std::move(bytes));
    changed_.wakeAll();
}

void SegmentByteQueue::End()
{
    QMutexLocker lock(&mutex_);
    ended_ = true;
    changed_.wakeAll();
}

void SegmentByteQueue::Cancel()
{
    QMutexLocker lock(&mutex_);
    cancelled_ = true;
    chunks_.clear();
    queued_ = 0;
    offset_ = 0;
    changed_.wakeAll();
}

qint64 SegmentByteQueue::Read(char* buffer, qint64 size)
{
    QMutexLocker lock(&mutex_);
    while (!cancelled_ && chunks_.empty() && !ended_)
        changed_.wait(&mutex_);
    if (cancelled_)
        return -1;
    qint64 copied = 0;
    // With chunks of 5 and 4 bytes and a size of 7, the passes take 5 and then 2, leaving offset_
    // and queued_ both at 2.
    while (copied < size && !chunks_.empty()) {
        const QByteArray& front = chunks_.front();
        const qint64 take = std::min<qint64>(size - copied, front.size() - offset_);
        std::memcpy(buffer + copied, front.constData() + offset_, static_cast<size_t>(take));
        copied += take;
        offset_ += take;
        if (offset_ == front.size()) {
            chunks_.pop_front();
            offset_ = 0;
        }
    }
    queued_ -= copied;
    return copied;
}

qint64 SegmentByteQueue::QueuedBytes() const
{
    QMutexLocker lock(&mutex_);
    return queued_;
}

bool SegmentByteQueue::IsCancelled() const
{
    QMutexLocker lock(&mutex_);
    return cancelled_;
}

} // namespace Platform
