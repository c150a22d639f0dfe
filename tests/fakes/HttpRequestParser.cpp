/*
 * Turns a byte stream into whole requests with a state machine. Feed appends to buffer_ and
 * repeats Step, which consumes one line or one run of body bytes at a time, so input may be cut at
 * any byte. Head lines fill current_, StartBody chooses the framing from the collected headers,
 * and Finish moves the request to done_ and resets the per-request state, which lets the same loop
 * go on with a pipelined request. Fail ends the loop and leaves the parser in a stage it does not
 * leave again.
 */
#include "HttpRequestParser.h"

#include <QUrl>

#include <utility>

namespace CorvaneFakes {

namespace {

bool IsTokenChar(char c)
{
    // Being a sized array, this does not match a NUL byte, as a C string search would through its
    // terminator.
    static const QByteArray extra = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || extra.contains(c);
}

bool IsToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!IsTokenChar(c))
            return false;
    }
    return true;
}

// Run before toLongLong, which would also take a sign such as "+5"; an empty text is no number
// either.
bool IsDigits(const QByteArray& text, bool hex)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(hex && hexLetter))
            return false;
    }
    return true;
}

// Splits "a, b ,c" into its trimmed, lower-case elements.
QList<QByteArray> ListElements(const QByteArray& value)
{
    QList<QByteArray> elements;
    for (const QByteArray& part : value.split(',')) {
        const QByteArray element = part.trimmed().toLower();
        if (!element.isEmpty())
            elements.append(element);
    }
    return elements;
}

} // namespace

void HttpRequestParser::Feed(const QByteArray& bytes)
{
    // Bytes after a failure are dropped here, so buffer_ does not grow again.
    if (stage_ == Stage::Failed)
        return;
    buffer_ += bytes;
    while (Step()) {
    }
}

QList<RecordedRequest> HttpRequestParser::TakeRequests()
{
    return std::exchange(done_, {});
}

bool HttpRequestParser::TakeContinueWanted()
{
    return std::exchange(continueWanted_, false);
}

// One unit of work; false when more input is needed or the parser has failed.
bool HttpRequestParser::Step()
{
    QByteArray line;
    switch (stage_) {
    case Stage::Head:
        if (!ReadLine(line)) {
            // An unfinished line counts too, otherwise a head that never sends a line end would be
            // buffered without limit.
            if (headSize_ + buffer_.size() > MaxHeadSize)
                return Fail("request head too large");
            return false;
        }
        // Line ends are not counted, so empty lines before a request add nothing. A total of 65536
        // still passes, 65537 fails.
        headSize_ += line.size();
        if (headSize_ > MaxHeadSize)
            return Fail("request head too large");
        if (!requestLineSeen_) {
            // Empty lines before a request are allowed and ignored.
            return line.isEmpty() || ParseRequestLine(line);
        }
        if (line.isEmpty())
            return StartBody();
        return ParseHeaderLine(line);
    case Stage::FixedBody: {
        // The body may come in pieces: with 10 bytes remaining and 4 buffered, 4 are moved, 6
        // remain and the step waits for the next Feed.
        const qsizetype take = qMin<qint64>(remaining_, buffer_.size());
        current_.body += buffer_.left(take);
        buffer_.remove(0, take);
        remaining_ -= take;
        if (remaining_ > 0)
            return false;
        // What is left in buffer_ already belongs to the next request.
        Finish();
        return true;
    }
    case Stage::ChunkSize:
        if (!ReadLine(line))
            return false;
        return ParseChunkSize(line);
    case Stage::ChunkData: {
        const qsizetype take = qMin<qint64>(remaining_, buffer_.size());
        current_.body += buffer_.left(take);
        buffer_.remove(0, take);
        remaining_ -= take;
        if (remaining_ > 0)
            return false;
        stage_ = Stage::ChunkEnd;
        return true;
    }
    case Stage::ChunkEnd:
        if (!ReadLine(line))
            return false;
        // The line end after the data is read as a line of its own and must be empty: a size of 3
        // followed by "abcd" leaves "d" here.
        if (!line.isEmpty())
            return Fail("chunk data longer than its size");
        stage_ = Stage::ChunkSize;
        return true;
    case Stage::Trailers:
        if (!ReadLine(line))
            return false;
        if (line.isEmpty())
            Finish();
        return true;
    case Stage::Failed:
        return false;
    }
    return false;
}

// Takes one line off the buffer, without its line end (CRLF, or a bare LF from lax clients).
bool HttpRequestParser::ReadLine(QByteArray& line)
{
    // Without a line end nothing is consumed, so the next Feed searches the same bytes again with
    // the new ones added.
    const qsizetype end = buffer_.indexOf('\n');
    if (end < 0)
        return false;
    line = buffer_.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    buffer_.remove(0, end + 1);
    return true;
}

bool HttpRequestParser::ParseRequestLine(const QByteArray& line)
{
    // split keeps empty parts, so a doubled space gives more than three and is refused.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || parts[1].isEmpty())
        return Fail("malformed request line");
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return Fail("unsupported protocol version");
    current_.method = parts[0];
    current_.target = parts[1];
    current_.version = parts[2];

    // An absolute target (as sent to a proxy) is reduced to its path and query.
    QByteArray pathAndQuery = current_.target;
    if (pathAndQuery.startsWith("http://") || pathAndQuery.startsWith("https://")) {
        const qsizetype slash = pathAndQuery.indexOf('/', pathAndQuery.indexOf("//") + 2);
        pathAndQuery = slash < 0 ? QByteArray("/") : pathAndQuery.mid(slash);
    }
    const qsizetype question = pathAndQuery.indexOf('?');
    const QByteArray rawPath = question < 0 ? pathAndQuery : pathAndQuery.left(question);
    // Decoded only after the query is cut off, so an encoded "%3F" stays part of the path.
    current_.path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        current_.query = QUrlQuery(QString::fromUtf8(pathAndQuery.mid(question + 1)));
    requestLineSeen_ = true;
    return true;
}

bool HttpRequestParser::ParseHeaderLine(const QByteArray& line)
{
    // front() needs a non-empty line; Step sends empty ones to StartBody instead.
    if (line.front() == ' ' || line.front() == '\t')
        return Fail("folded header line");
    const qsizetype colon = line.indexOf(':');
    // Refuses an empty name, and also a space before the colon as in "Host : x", since a space is
    // no token character.
    if (colon <= 0 || !IsToken(line.left(colon)))
        return Fail("malformed header line");
    current_.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    return true;
}

// Headers are complete: decide how the body is framed.
bool HttpRequestParser::StartBody()
{
    bool chunked = false;
    bool hasLength = false;
    qint64 length = 0;
    bool expectContinue = false;
    for (const auto& [name, value] : current_.headers) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            const QList<QByteArray> codings = ListElements(value);
            // Only the chunk framing is undone: "gzip, chunked" is accepted and its body stays
            // gzipped.
            chunked = !codings.isEmpty() && codings.last() == "chunked";
            if (!chunked)
                return Fail("unsupported transfer coding");
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = IsDigits(value, false);
            const qint64 parsed = ok ? value.toLongLong(&ok) : 0;
            // A repeated length must agree: 4 and 4 pass, 4 and 5 fail. ok is also false for a
            // number too large for qint64.
            if (!ok || (hasLength && parsed != length))
                return Fail("invalid Content-Length");
            hasLength = true;
            length = parsed;
        } else if (name.compare("Expect", Qt::CaseInsensitive) == 0) {
            expectContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
        }
    }
    // Chunked framing wins over a Content-Length sent with it.
    if (chunked) {
        stage_ = Stage::ChunkSize;
    } else if (length > 0) {
        stage_ = Stage::FixedBody;
        remaining_ = length;
    } else {
        Finish();
        return true;
    }
    // A client whose body bytes are already here did not wait, so it needs no interim answer.
    continueWanted_ = expectContinue && buffer_.isEmpty();
    return true;
}

bool HttpRequestParser::ParseChunkSize(const QByteArray& line)
{
    const qsizetype semicolon = line.indexOf(';');
    // Drops a chunk extension: "3;ext=1" gives "3".
    const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    bool ok = IsDigits(digits, true);
    const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
    if (!ok)
        return Fail("invalid chunk size");
    if (size == 0) {
        stage_ = Stage::Trailers;
    } else {
        stage_ = Stage::ChunkData;
        remaining_ = size;
    }
    return true;
}

void HttpRequestParser::Finish()
{
    // The exchange leaves a blank current_, so no header or body byte carries over into the next
    // request.
    done_.append(std::exchange(current_, {}));
    stage_ = Stage::Head;
    headSize_ = 0;
    requestLineSeen_ = false;
    remaining_ = 0;
}

// Returns false so that a caller can return its result directly and end the loop in Feed. Requests
// already in done_ can still be taken.
bool HttpRequestParser::Fail(const QByteArray& why)
{
    stage_ = Stage::Failed;
    failure_ = why;
    buffer_.clear();
    return false;
}

} // namespace CorvaneFakes
