#pragma once

#include "RecordedRequest.h"

#include <QByteArray>
#include <QList>

namespace CorvaneFakes {

// Incremental HTTP/1.x request parser: bytes go in as they arrive, complete requests come out
// in order. It keeps the request target and the headers exactly as sent and reads bodies
// framed by Content-Length or by chunked transfer coding (trailers are read and dropped).
// Input that cannot be a request stops the parser for good: the connection answers 400 and
// closes, since its framing can no longer be trusted.
class HttpRequestParser {
public:
    void Feed(const QByteArray& bytes);

    // Complete requests parsed so far, oldest first; taking them empties the list.
    QList<RecordedRequest> TakeRequests();

    // True once per request that asked "Expect: 100-continue" and whose body is still to come.
    bool TakeContinueWanted();

    bool HasFailed() const { return stage_ == Stage::Failed; }
    QByteArray Failure() const { return failure_; }

    static constexpr qsizetype MaxHeadSize = 64 * 1024;

private:
    enum class Stage { Head, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailers, Failed };

    bool Step();
    bool ReadLine(QByteArray& line);
    bool ParseRequestLine(const QByteArray& line);
    bool ParseHeaderLine(const QByteArray& line);
    bool StartBody();
    bool ParseChunkSize(const QByteArray& line);
    void Finish();
    bool Fail(const QByteArray& why);

    QByteArray buffer_;
    qsizetype headSize_ = 0;
    Stage stage_ = Stage::Head;
    bool requestLineSeen_ = false;
    qint64 remaining_ = 0;
    bool continueWanted_ = false;
    RecordedRequest current_;
    QList<RecordedRequest> done_;
    QByteArray failure_;
};

} // namespace CorvaneFakes
