/*
 * Feeds segments from the program to libmpv as one continuous stream. AppendBuffer writes through
 * the sink into a SegmentByteQueue; libmpv opens the address from Uri(), and SegmentProtocol finds
 * the source by its number and gives the stream that queue to read from. The table of sources is
 * shared between threads under a mutex, while the queue is shared by the source, its sink and the
 * open stream. The source must still exist when libmpv opens its address.
 */
#include "MseStreamSource.h"

#include "SegmentByteQueue.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

constexpr const char* kScheme = "corvseg";
// The host part before the number: an address's host may not be a bare number.
constexpr const char* kHostPrefix = "stream-";

class QueueSink final : public SegmentSink {
public:
    explicit QueueSink(std::shared_ptr<SegmentByteQueue> queue) : queue_(std::move(queue)) {}
    void Write(QByteArray bytes) override { queue_->Push(std::move(bytes)); }
    void End() override { queue_->End(); }

private:
    std::shared_ptr<SegmentByteQueue> queue_;
};

} // namespace

// The sources libmpv may open, by number. libmpv opens a stream on its own thread: the table
// is guarded, and a source leaves it in its destructor, so a source found under the lock is
// alive while the lock is held.
struct SegmentProtocol {
    struct Entry {
        MseStreamSource* source = nullptr;
        std::shared_ptr<SegmentByteQueue> queue;
        bool opened = false;
    };

    static QMutex& Mutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static QHash<quint64, Entry>& Table()
    {
        static QHash<quint64, Entry> table;
        return table;
    }

    static quint64 Add(MseStreamSource* source, std::shared_ptr<SegmentByteQueue> queue)
    {
        static quint64 last = 0;
        QMutexLocker lock(&Mutex());
        // Numbers start at 1 and are not reused, so an old address cannot reach a newer source.
        const quint64 id = ++last;
        Table().insert(id, Entry{source, std::move(queue), false});
        return id;
    }

    static void Remove(quint64 id)
    {
        QMutexLocker lock(&Mutex());
        Table().remove(id);
    }

    static int Open(void*, char* uri, mpv_stream_cb_info* info)
    {
        const QUrl url(QString::fromUtf8(uri));
        const QString host = url.host();
        bool numeric = false;
        const quint64 id = host.startsWith(QLatin1String(kHostPrefix)) ? host.mid(int(strlen(kHostPrefix))).toULongLong(&numeric) : 0;
        if (url.scheme() != QLatin1String(kScheme) || !numeric || !url.path().isEmpty())
            return MPV_ERROR_LOADING_FAILED;
        QMutexLocker lock(&Mutex());
        auto found = Table().find(id);
        // A stream is read once: the bytes read before are gone.
        if (found == Table().end() || found->opened)
            return MPV_ERROR_LOADING_FAILED;
        found->opened = true;
        // The stream gets its own reference on the heap, so the queue outlives a destroyed source
        // until libmpv calls Close.
        info->cookie = new std::shared_ptr<SegmentByteQueue>(found->queue);
        info->read_fn = &Read;
        // Without a seek function libmpv treats the stream as unseekable.
        info->seek_fn = nullptr;
        info->size_fn = &Size;
        info->close_fn = &Close;
        info->cancel_fn = &Cancel;
        // Queued, so MarkOpened and its signal run on the source's own thread and not on libmpv's,
        // after this lock is released.
        QMetaObject::invokeMethod(found->source, "MarkOpened", Qt::QueuedConnection);
        return 0;
    }

    static SegmentByteQueue& QueueOf(void* cookie) { return **static_cast<std::shared_ptr<SegmentByteQueue>*>(cookie); }
    static int64_t Read(void* cookie, char* buffer, uint64_t size)
    {
        // The queue takes a signed size, so larger requests are capped before the cast.
        return QueueOf(cookie).Read(buffer, static_cast<qint64>(std::min<uint64_t>(size, INT64_MAX)));
    }
    static int64_t Size(void*) { return MPV_ERROR_UNSUPPORTED; }
    static void Cancel(void* cookie) { QueueOf(cookie).Cancel(); }
    static void Close(void* cookie) { delete static_cast<std::shared_ptr<SegmentByteQueue>*>(cookie); }
};

MseSourceBuffer::MseSourceBuffer(QString mimeType, std::shared_ptr<SegmentSink> sink)
    : mimeType_(std::move(mimeType)), sink_(std::move(sink))
{
}

void MseSourceBuffer::AppendBuffer(QByteArray bytes, Seconds duration)
{
    sink_->Write(std::move(bytes));
    // Appends of 0, 2 and 2 seconds give the range 0 to 4: an initialisation section adds bytes
    // but no time.
    if (duration > Seconds(0))
        end_ += duration;
}

QList<MediaTimeRange> MseSourceBuffer::Buffered() const
{
    if (end_ <= start_)
        return {};
    return {MediaTimeRange{start_, end_}};
}

void MseSourceBuffer::Remove(Seconds start, Seconds end)
{
    // With 0 to 10 buffered, Remove(0, 4) leaves 4 to 10, and Remove(0, 20) leaves nothing.
    // Remove(3, 5) changes nothing, since one range cannot hold a gap.
    if (start <= start_ && end > start_)
        start_ = std::min(end, end_);
}

MseStreamSource::MseStreamSource(QObject* parent) : QObject(parent), queue_(std::make_shared<SegmentByteQueue>())
{
    sink_ = std::make_shared<QueueSink>(queue_);
    id_ = SegmentProtocol::Add(this, queue_);
}

MseStreamSource::MseStreamSource(std::shared_ptr<SegmentSink> sink, QObject* parent)
    : QObject(parent), sink_(std::move(sink)), open_(true)
{
}

MseStreamSource::~MseStreamSource()
{
    if (queue_) {
        // Leaving the table comes first, so no new stream can open on this queue; Cancel then ends
        // a read that is still waiting. A source with another sink was never in the table.
        SegmentProtocol::Remove(id_);
        queue_->Cancel();
    }
}

QUrl MseStreamSource::Uri() const
{
    return QUrl(QStringLiteral("%1://%2%3").arg(QLatin1String(kScheme), QLatin1String(kHostPrefix)).arg(id_));
}

MseSourceBuffer* MseStreamSource::AddSourceBuffer(const QString& mimeType)
{
    // The first call fixes the MIME type; the argument of later calls is ignored.
    if (!buffer_)
        buffer_ = std::make_unique<MseSourceBuffer>(mimeType, sink_);
    return buffer_.get();
}

void MseStreamSource::EndOfStream()
{
    if (ended_)
        return;
    // Set before the signal, so a slot that calls EndOfStream again returns at once.
    ended_ = true;
    sink_->End();
    emit SourceEnded();
}

qint64 MseStreamSource::QueuedBytes() const
{
    return queue_ ? queue_->QueuedBytes() : 0;
}

void MseStreamSource::MarkOpened()
{
    if (open_)
        return;
    open_ = true;
    emit SourceOpened();
}

void RegisterSegmentProtocol(mpv_handle* core)
{
    // No user data is needed: the table is static, so every registered core can look up the same
    // sources.
    mpv_stream_cb_add_ro(core, kScheme, nullptr, &SegmentProtocol::Open);
}

} // namespace Platform
