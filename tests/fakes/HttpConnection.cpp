/*
 * Serves one accepted TCP connection, including requests sent without waiting for earlier answers.
 * OnReadyRead feeds the parser and dispatches each complete request, Enqueue puts the answer in
 * queue_, and Flush writes from the front until it meets one that is not ready. Answers therefore
 * leave in request order, whatever their delays. Once closing_ is set it stays set, and nothing
 * more is read or queued answers written.
 */
#include "HttpConnection.h"

#include <QTimer>

namespace CorvaneFakes {

namespace {

// Whether the client asked to close after this request (HTTP/1.0 closes unless asked not to).
bool ClientWantsClose(const RecordedRequest& request)
{
    bool close = request.version == "HTTP/1.0";
    for (const auto& [name, value] : request.headers) {
        if (name.compare("Connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& token : value.split(',')) {
            const QByteArray option = token.trimmed().toLower();
            // A "close" wins over everything else: "keep-alive, close" closes, while HTTP/1.0 with
            // "keep-alive" alone stays open.
            if (option == "close")
                return true;
            if (option == "keep-alive")
                close = false;
        }
    }
    return close;
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, int id, Dispatch dispatch, QObject* parent)
    : QObject(parent), socket_(socket), id_(id), dispatch_(std::move(dispatch))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::OnReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::MarkClosed);
    // Bytes that came before readyRead was connected may raise no further signal. Reading them
    // from the event loop, not here, lets the creator finish setting up before a request is
    // dispatched.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpConnection::OnReadyRead);
}

bool HttpConnection::IsOpen() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState && !closing_;
}

void HttpConnection::OnReadyRead()
{
    if (!socket_ || closing_)
        return;
    parser_.Feed(socket_->readAll());
    // The handler may delete this object. The guard is a local and is tested before closing_,
    // because a member of a deleted object must not be read.
    const QPointer<HttpConnection> alive(this);
    for (RecordedRequest& request : parser_.TakeRequests()) {
        request.connection = id_;
        const FakeResponse response = dispatch_(request);
        // The handler may have dropped this connection or the whole server.
        if (!alive || closing_)
            return;
        Enqueue(response, request);
    }
    // The request that waits for its body comes after every complete one, so its interim
    // answer goes after theirs.
    if (parser_.TakeContinueWanted()) {
        auto interim = std::make_shared<Outgoing>();
        interim->wire = "HTTP/1.1 100 Continue\r\n\r\n";
        interim->ready = true;
        queue_.append(interim);
    }
    // The 400 may wait behind a held answer while more bytes arrive, so refused_ keeps it from
    // being queued again.
    if (parser_.HasFailed() && !refused_) {
        refused_ = true;
        FakeResponse refusal = FakeResponse::Text(parser_.Failure(), 400);
        refusal.WithHeader("Connection", "close");
        Enqueue(refusal, RecordedRequest{});
    }
    Flush();
}

void HttpConnection::Enqueue(const FakeResponse& response, const RecordedRequest& request)
{
    auto item = std::make_shared<Outgoing>();
    item->kind = response.kind;
    item->held = response.held;
    item->delayMs = response.delayMs;
    // Settled before ToWire, because the answer has to announce the close in its headers.
    item->closeAfter = ClientWantsClose(request) || response.ClosesConnection();
    item->wire = response.ToWire(request.method == "HEAD", item->closeAfter);
    queue_.append(item);
    // A held answer is scheduled by ReleaseHeld instead, so its delay counts from the release.
    if (!item->held)
        Schedule(item);
}

// Makes an answer ready now or after its delay. An answer that is never given stays unready.
void HttpConnection::Schedule(const std::shared_ptr<Outgoing>& item)
{
    // As it never becomes ready, it also blocks the answers queued behind it.
    if (item->kind == FakeResponse::Kind::NoAnswer)
        return;
    if (item->delayMs <= 0) {
        item->ready = true;
        return;
    }
    // Using this as the context cancels the timer when the connection is deleted. The lambda
    // shares ownership of the item, so it stays valid even if the queue was cleared meanwhile.
    QTimer::singleShot(item->delayMs, this, [this, item] {
        item->ready = true;
        Flush();
    });
}

void HttpConnection::Flush()
{
    // If the first answer is delayed by 100 ms and the second is ready, nothing is written until
    // the timer fires; then both go out.
    while (!queue_.isEmpty() && queue_.front()->ready && socket_ && !closing_) {
        const std::shared_ptr<Outgoing> item = queue_.takeFirst();
        if (item->kind == FakeResponse::Kind::Disconnect) {
            Abort();
            return;
        }
        socket_->write(item->wire);
        if (item->closeAfter) {
            // Set before disconnecting, which may emit disconnected at once. disconnectFromHost
            // still sends the bytes just written, while answers queued after this one are dropped.
            closing_ = true;
            queue_.clear();
            socket_->disconnectFromHost();
            return;
        }
    }
}

void HttpConnection::ReleaseHeld()
{
    bool released = false;
    for (const std::shared_ptr<Outgoing>& item : queue_) {
        if (!item->held)
            continue;
        item->held = false;
        Schedule(item);
        released = true;
    }
    // Flushing waits until the loop is done, because it removes items from the queue being walked.
    if (released)
        Flush();
}

int HttpConnection::HeldCount() const
{
    int count = 0;
    for (const std::shared_ptr<Outgoing>& item : queue_)
        count += item->held ? 1 : 0;
    return count;
}

void HttpConnection::Abort()
{
    closing_ = true;
    queue_.clear();
    if (socket_)
        socket_->abort();
    // abort() may already have led here through the disconnected signal. Calling it again covers
    // the case without a signal, and closedReported_ keeps Closed from being emitted twice.
    MarkClosed();
}

void HttpConnection::MarkClosed()
{
    closing_ = true;
    queue_.clear();
    if (!closedReported_) {
        closedReported_ = true;
        emit Closed(id_);
    }
}

} // namespace CorvaneFakes
