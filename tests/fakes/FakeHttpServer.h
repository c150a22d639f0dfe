#pragma once

#include "FakeResponse.h"
#include "RecordedRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace CorvaneFakes {

class HttpConnection;

// An HTTP/1.1 server on 127.0.0.1 that stands in for an outside service. It records every
// request byte for byte (target as sent, headers in order with their spelling) and answers
// through routes. It is built on a plain QTcpServer because Qt HttpServer re-encodes the
// request target and gives no hold of its connections, which the tests need.
//
//     FakeHttpServer server;
//     server.Route("GET", "/kraken/users", [](const RecordedRequest&) {
//         return FakeResponse::Json(R"({"users":[]})");
//     });
//     (point the client's configured address at server.BaseUrl(), run the call)
//     EXPECT_EQ(server.LastRequest().Header("Client-ID"), "...");
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    // Listens at once on a port the system picks; throws std::runtime_error if it cannot.
    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    QUrl BaseUrl() const; // http://127.0.0.1:<port>
    quint16 Port() const;

    // Routes match the decoded path; method "*" matches any method. A route given again for
    // the same method and path replaces the earlier one. Exact routes win over prefix routes,
    // and the longest prefix wins among those.
    void Route(const QByteArray& method, const QString& path, Handler handler);
    void RoutePrefix(const QByteArray& method, const QString& prefix, Handler handler);
    // Answers what no route takes; by default 404 with a short text.
    void SetFallback(Handler handler);

    QList<RecordedRequest> Requests() const; // everything received, in order
    RecordedRequest LastRequest() const;     // an empty record if nothing came yet
    void ClearRequests();

    // Runs the event loop until `count` requests have arrived in all (at most timeoutMs).
    bool WaitForRequests(int count, int timeoutMs = 5000);

    // Sends every answer given as held so far (each after its own delay, if it has one).
    void ReleaseHeld();
    int HeldCount() const;

    int ConnectionCount() const;     // connections accepted so far
    int OpenConnectionCount() const;
    // Drops open connections without answering. QNetworkAccessManager resends a request whose
    // connection closed unanswered (up to twice), so a test that wants the reply to fail
    // routes the path to FakeResponse::Disconnect() first.
    void CloseAllConnections();

signals:
    void RequestReceived(int index);

private:
    struct RouteEntry {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };

    void AddRoute(const QByteArray& method, const QString& path, bool prefix, Handler handler);
    void OnNewConnection();
    FakeResponse Dispatch(const RecordedRequest& request);
    Handler FindHandler(const RecordedRequest& request) const;

    QTcpServer listener_;
    QList<RouteEntry> routes_;
    Handler fallback_;
    QList<RecordedRequest> requests_;
    QList<QPointer<HttpConnection>> connections_;
    int nextConnectionId_ = 0;
};

} // namespace CorvaneFakes
