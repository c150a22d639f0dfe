#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>

namespace CorvaneFakes {

// What the server knows of one accepted connection.
struct WebSocketConnection {
    QString path;    // of the upgrade request
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // of the upgrade request
    QList<QString> frames;                        // text messages received, in order
    bool open = true;
};

// A WebSocket server on 127.0.0.1 (plain ws://) that stands in for the chat and
// publish-subscribe services. Connections are numbered from 0 in order of arrival; every text
// message received is recorded, and a test sends, closes or drops connections at will.
class FakeWebSocketServer : public QObject {
    Q_OBJECT
public:
    using FrameHandler = std::function<void(int connection, const QString& frame)>;

    // Listens at once on a port the system picks; throws std::runtime_error if it cannot.
    explicit FakeWebSocketServer(QObject* parent = nullptr);
    ~FakeWebSocketServer() override;

    QUrl Url() const; // ws://127.0.0.1:<port>
    quint16 Port() const;

    int ConnectionCount() const; // accepted so far, open or not
    int OpenConnectionCount() const;
    WebSocketConnection Connection(int connection) const;

    // Text messages received on one connection, or on all of them in arrival order (-1).
    QList<QString> Frames(int connection = -1) const;
    void ClearFrames();

    // Sends a text message to one open connection, or to every open one (-1).
    void SendText(const QString& text, int connection = -1);
    // Closes with a close handshake carrying this code and reason.
    void CloseConnection(int connection,
                         QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                         const QString& reason = {});
    // Drops the connection without a close handshake, as a network failure would.
    void AbortConnection(int connection);

    // Outages of the whole service, on the same port. Refuse: nothing listens, so connecting
    // is refused. Hang: connections are taken by the system but no upgrade request is
    // answered, a handshake that never ends. Restore: back to normal; a connection that
    // hung meanwhile is answered now.
    void Refuse();
    void Hang();
    void Restore();

    // Called after each received message is recorded; it may answer with SendText.
    void SetOnFrame(FrameHandler handler);

    // Bounded waits: until `count` messages arrived (on one connection, or in all with -1),
    // until `count` connections were accepted, until a connection is closed.
    bool WaitForFrames(int count, int timeoutMs = 5000, int connection = -1);
    bool WaitForConnections(int count, int timeoutMs = 5000);
    bool WaitForClosed(int connection, int timeoutMs = 5000);

signals:
    void Connected(int connection);
    void FrameReceived(int connection, const QString& frame);
    void Disconnected(int connection);

private:
    struct Entry {
        WebSocketConnection info;
        QPointer<QWebSocket> socket;
    };

    void OnNewConnection();
    void OnText(int connection, const QString& frame);
    QWebSocket* OpenSocket(int connection) const;

    QWebSocketServer server_;
    quint16 port_ = 0;
    QList<Entry> connections_;
    QList<QString> allFrames_;
    FrameHandler onFrame_;
};

} // namespace CorvaneFakes
