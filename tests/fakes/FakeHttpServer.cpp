/*
 * Runs a small HTTP server on the loopback address that records each request and answers it from a
 * table of routes. A new socket is wrapped in an HttpConnection, which calls back into Dispatch();
 * that stores the request, announces it and runs the best matching handler or the fallback. The
 * connection list is shared by the counting, releasing and closing methods, and a connection
 * removes itself from it when it reports that it has closed.
 */
#include "FakeHttpServer.h"

#include "HttpConnection.h"
#include "WaitUntil.h"

#include <stdexcept>

namespace CorvaneFakes {

namespace {

bool MethodMatches(const QByteArray& routeMethod, const QByteArray& method)
{
    return routeMethod == "*" || routeMethod == method;
}

FakeResponse NotFound(const RecordedRequest& request)
{
    return FakeResponse::Text("no route for " + request.method + ' ' + request.path.toUtf8(), 404);
}

} // namespace

FakeHttpServer::FakeHttpServer(QObject* parent) : QObject(parent), fallback_(NotFound)
{
    connect(&listener_, &QTcpServer::newConnection, this, &FakeHttpServer::OnNewConnection);
    // Port 0 lets the system choose a free port, so several servers can run at once; Port() and
    // BaseUrl() report the one chosen.
    if (!listener_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("fake HTTP server cannot listen: "
                                 + listener_.errorString().toStdString());
}

// Connections hold a callback into Dispatch(), which uses the routes and the request list, so they
// are deleted here while those members still exist.
FakeHttpServer::~FakeHttpServer()
{
    listener_.close();
    for (const QPointer<HttpConnection>& connection : std::as_const(connections_))
        delete connection.data();
}

QUrl FakeHttpServer::BaseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Port()));
}

quint16 FakeHttpServer::Port() const
{
    return listener_.serverPort();
}

void FakeHttpServer::Route(const QByteArray& method, const QString& path, Handler handler)
{
    AddRoute(method, path, false, std::move(handler));
}

void FakeHttpServer::RoutePrefix(const QByteArray& method, const QString& prefix, Handler handler)
{
    AddRoute(method, prefix, true, std::move(handler));
}

// Registering the same method, path and kind again replaces the handler, which lets a test
// override an earlier answer. An exact route and a prefix route with the same text remain separate
// entries.
void FakeHttpServer::AddRoute(const QByteArray& method, const QString& path, bool prefix,
                              Handler handler)
{
    for (RouteEntry& route : routes_) {
        if (route.method == method && route.path == path && route.prefix == prefix) {
            route.handler = std::move(handler);
            return;
        }
    }
    routes_.append({method, path, prefix, std::move(handler)});
}

void FakeHttpServer::SetFallback(Handler handler)
{
    fallback_ = std::move(handler);
}

QList<RecordedRequest> FakeHttpServer::Requests() const
{
    return requests_;
}

// Gives a default-constructed record when nothing has been received, so callers need no check for
// an empty list.
RecordedRequest FakeHttpServer::LastRequest() const
{
    return requests_.isEmpty() ? RecordedRequest{} : requests_.last();
}

void FakeHttpServer::ClearRequests()
{
    requests_.clear();
}

// The count is the total since the start or the last ClearRequests(), not the number still to
// come: with two recorded, waiting for one more means passing 3.
bool FakeHttpServer::WaitForRequests(int count, int timeoutMs)
{
    return WaitUntil([this, count] { return requests_.size() >= count; }, timeoutMs);
}

void FakeHttpServer::ReleaseHeld()
{
    // Iterates over a copy, because a connection that closes during the loop is removed from
    // connections_ by its Closed handler.
    for (const QPointer<HttpConnection>& connection : QList(connections_)) {
        if (connection)
            connection->ReleaseHeld();
    }
}

int FakeHttpServer::HeldCount() const
{
    int count = 0;
    for (const QPointer<HttpConnection>& connection : connections_)
        count += connection ? connection->HeldCount() : 0;
    return count;
}

int FakeHttpServer::ConnectionCount() const
{
    // The id counter rises with each accepted connection and does not fall when one closes, unlike
    // OpenConnectionCount().
    return nextConnectionId_;
}

int FakeHttpServer::OpenConnectionCount() const
{
    int count = 0;
    for (const QPointer<HttpConnection>& connection : connections_)
        count += connection && connection->IsOpen() ? 1 : 0;
    return count;
}

void FakeHttpServer::CloseAllConnections()
{
    for (const QPointer<HttpConnection>& connection : QList(connections_)) {
        if (connection)
            connection->Abort();
    }
}

void FakeHttpServer::OnNewConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        auto* connection = new HttpConnection(
            socket, nextConnectionId_++,
            [this](RecordedRequest& request) { return Dispatch(request); }, this);
        connect(connection, &HttpConnection::Closed, this, [this, connection] {
            connections_.removeAll(connection);
            // The signal comes from the connection itself, so deletion is put off until its own
            // code has returned.
            connection->deleteLater();
        });
        connections_.append(connection);
    }
}

FakeResponse FakeHttpServer::Dispatch(const RecordedRequest& request)
{
    // Recorded before the handler is chosen, so requests that end in the fallback or a failing
    // handler are listed too, and a handler can already see its own request.
    requests_.append(request);
    emit RequestReceived(requests_.size() - 1);
    // A copy, so a handler may change the routes while it runs.
    const Handler handler = FindHandler(request);
    try {
        return handler(request);
    } catch (const std::exception& error) {
        return FakeResponse::Text(QByteArray("handler failed: ") + error.what(), 500);
    }
}

FakeHttpServer::Handler FakeHttpServer::FindHandler(const RecordedRequest& request) const
{
    // Exact paths beat prefixes, longer prefixes beat shorter ones, a named method beats "*".
    const RouteEntry* best = nullptr;
    qsizetype bestScore = -1;
    for (const RouteEntry& route : routes_) {
        if (!MethodMatches(route.method, request.method))
            continue;
        const bool matches = route.prefix ? request.path.startsWith(route.path)
                                          : route.path == request.path;
        if (!matches)
            continue;
        // An exact match counts one character more than the longest prefix that could match, and
        // doubling leaves room for the method as a tie-break. For GET /api/vods/7, with 11
        // characters, an exact "*" route scores 24, while a GET prefix "/api/vods/" scores 21.
        // Registration order plays no part.
        const qsizetype length = route.prefix ? route.path.size() : request.path.size() + 1;
        const qsizetype score = length * 2 + (route.method == "*" ? 0 : 1);
        if (score > bestScore) {
            best = &route;
            bestScore = score;
        }
    }
    return best ? best->handler : fallback_;
}

} // namespace CorvaneFakes
