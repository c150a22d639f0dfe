#pragma once

#include "FakeResponse.h"
#include "HttpRequestParser.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace CorvaneFakes {

// One accepted connection of FakeHttpServer: parses what arrives, hands each request to the
// server and writes the answers back in request order, as HTTP/1.1 requires, however long
// each answer is held or delayed.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    using Dispatch = std::function<FakeResponse(RecordedRequest&)>;

    HttpConnection(QTcpSocket* socket, int id, Dispatch dispatch, QObject* parent);

    int Id() const { return id_; }
    bool IsOpen() const;
    void ReleaseHeld();
    int HeldCount() const;
    // Drops the connection at once, without a close handshake and without pending answers.
    void Abort();

signals:
    void Closed(int id);

private:
    struct Outgoing {
        QByteArray wire;
        FakeResponse::Kind kind = FakeResponse::Kind::Answer;
        bool ready = false;
        bool held = false;
        int delayMs = 0;
        bool closeAfter = false;
    };

    void OnReadyRead();
    void Enqueue(const FakeResponse& response, const RecordedRequest& request);
    void Schedule(const std::shared_ptr<Outgoing>& item);
    void Flush();
    void MarkClosed();

    QPointer<QTcpSocket> socket_;
    int id_;
    Dispatch dispatch_;
    HttpRequestParser parser_;
    QList<std::shared_ptr<Outgoing>> queue_;
    bool closing_ = false;
    bool refused_ = false;
    bool closedReported_ = false;
};

} // namespace CorvaneFakes
