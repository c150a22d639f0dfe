/*
 * Offers tests two blocking clients on top of asynchronous Qt sockets. Await() turns a pending
 * QNetworkReply into a plain value, and RawClient writes and reads exact bytes over TCP where an
 * HTTP client would tidy them up. Waits end at a timeout instead of hanging, so callers must check
 * whether the result was reached.
 */
#pragma once

#include "WaitUntil.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <memory>

// Small clients for exercising the stand-in servers from tests, every wait bounded.
namespace FakesTest {

struct FinishedReply {
    bool finished = false;
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QUrl url;
};

// Takes ownership of the reply and deletes it on return, so callers must not keep the pointer. On
// a timeout only finished is meaningful: status stays 0 and error stays NoError.
inline FinishedReply Await(QNetworkReply* raw, int timeoutMs = 5000)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    FinishedReply result;
    result.finished = CorvaneFakes::WaitUntil([&] { return reply->isFinished(); }, timeoutMs);
    if (!result.finished) {
        reply->abort();
        return result;
    }
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.url = reply->url();
    return result;
}

// A plain TCP client for writing exact bytes and reading what comes back.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        connected_ = CorvaneFakes::WaitUntil(
            [this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
    }

    // The constructor cannot report a failed connect, so tests ask here before sending.
    bool IsConnected() const { return connected_; }
    void Send(const QByteArray& bytes) { socket_.write(bytes); }

    // Everything received until `expected` bytes have come or the peer closed.
    QByteArray Receive(qsizetype expected, int timeoutMs = 5000)
    {
        CorvaneFakes::WaitUntil(
            [&] {
                received_ += socket_.readAll();
                return received_.size() >= expected
                    || socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        // One more read picks up bytes that came after the last check. The result can be longer
        // than expected, and is shorter after a timeout or an early close.
        received_ += socket_.readAll();
        return std::exchange(received_, {});
    }

    bool WaitClosed(int timeoutMs = 5000)
    {
        return CorvaneFakes::WaitUntil(
            [this] {
                // Bytes that arrive while waiting are kept in received_, so a later Receive()
                // still returns them.
                received_ += socket_.readAll();
                return socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

private:
    QTcpSocket socket_;
    QByteArray received_;
    bool connected_ = false;
};

} // namespace FakesTest
