/*
 * Accepts WebSocket connections on a loopback port, records what they send and lets a test act on
 * them by number. The number is the index in connections_; entries are never removed, so it stays
 * valid after the connection closes. An incoming frame is recorded first, then signalled, then
 * given to the handler, so both can already see it in Frames. Sending and closing go through
 * OpenSocket, so a call for an unknown or closed connection does nothing.
 */
#include "FakeWebSocketServer.h"

#include "WaitUntil.h"

#include <stdexcept>

namespace CorvaneFakes {

FakeWebSocketServer::FakeWebSocketServer(QObject* parent)
    : QObject(parent), server_(QStringLiteral("CorvaneFakes"), QWebSocketServer::NonSecureMode)
{
    connect(&server_, &QWebSocketServer::newConnection, this, &FakeWebSocketServer::OnNewConnection);
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("fake WebSocket server cannot listen: "
                                 + server_.errorString().toStdString());
    // Kept because the server no longer reports a port once it is closed, and Restore has to
    // listen on the same one.
    port_ = server_.serverPort();
}

void FakeWebSocketServer::Refuse()
{
    server_.close();
}

void FakeWebSocketServer::Hang()
{
    server_.pauseAccepting();
}

void FakeWebSocketServer::Restore()
{
    // After Refuse the port has to be taken again. After Hang the server is still listening and a
    // second listen would fail, so accepting is only resumed.
    if (!server_.isListening() && !server_.listen(QHostAddress::LocalHost, port_))
        throw std::runtime_error("fake WebSocket server cannot listen again: "
                                 + server_.errorString().toStdString());
    server_.resumeAccepting();
}

FakeWebSocketServer::~FakeWebSocketServer()
{
    server_.close();
    for (Entry& entry : connections_) {
        if (entry.socket) {
            // Cut the signals first: abort() would otherwise run the disconnected handler, which
            // emits Disconnected from an object that is being destroyed. The pointer is null for
            // sockets already deleted, and those are skipped.
            entry.socket->disconnect(this);
            entry.socket->abort();
            delete entry.socket.data();
        }
    }
}

QUrl FakeWebSocketServer::Url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(Port()));
}

quint16 FakeWebSocketServer::Port() const
{
    return port_;
}

int FakeWebSocketServer::ConnectionCount() const
{
    return connections_.size();
}

int FakeWebSocketServer::OpenConnectionCount() const
{
    int count = 0;
    for (const Entry& entry : connections_)
        count += entry.info.open ? 1 : 0;
    return count;
}

WebSocketConnection FakeWebSocketServer::Connection(int connection) const
{
    // An unknown number gives a default record, with no path and no frames but with open still
    // true.
    return connection >= 0 && connection < connections_.size() ? connections_[connection].info
                                                                : WebSocketConnection{};
}

QList<QString> FakeWebSocketServer::Frames(int connection) const
{
    // Arrival order across connections cannot be rebuilt from the lists per connection, so each
    // frame is also kept in allFrames_. ClearFrames has to empty both.
    if (connection < 0)
        return allFrames_;
    return Connection(connection).frames;
}

void FakeWebSocketServer::ClearFrames()
{
    allFrames_.clear();
    for (Entry& entry : connections_)
        entry.info.frames.clear();
}

void FakeWebSocketServer::SendText(const QString& text, int connection)
{
    if (connection >= 0) {
        if (QWebSocket* socket = OpenSocket(connection))
            socket->sendTextMessage(text);
        return;
    }
    for (int index = 0; index < connections_.size(); ++index) {
        if (QWebSocket* socket = OpenSocket(index))
            socket->sendTextMessage(text);
    }
}

void FakeWebSocketServer::CloseConnection(int connection, QWebSocketProtocol::CloseCode code,
                                          const QString& reason)
{
    if (QWebSocket* socket = OpenSocket(connection))
        socket->close(code, reason);
}

void FakeWebSocketServer::AbortConnection(int connection)
{
    if (QWebSocket* socket = OpenSocket(connection))
        socket->abort();
}

void FakeWebSocketServer::SetOnFrame(FrameHandler handler)
{
    onFrame_ = std::move(handler);
}

bool FakeWebSocketServer::WaitForFrames(int count, int timeoutMs, int connection)
{
    // The count is a total since the last ClearFrames, not a number of new frames: with 2
    // recorded, waiting for 3 ends after one more.
    return WaitUntil([=, this] { return Frames(connection).size() >= count; }, timeoutMs);
}

bool FakeWebSocketServer::WaitForConnections(int count, int timeoutMs)
{
    return WaitUntil([=, this] { return connections_.size() >= count; }, timeoutMs);
}

bool FakeWebSocketServer::WaitForClosed(int connection, int timeoutMs)
{
    // A connection that has not arrived yet counts as not closed, so the wait may begin before the
    // client connects.
    return WaitUntil(
        [=, this] { return connection < connections_.size() && !connections_[connection].info.open; },
        timeoutMs);
}

void FakeWebSocketServer::OnNewConnection()
{
    while (QWebSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        // The size before the append is the new entry's index. The lambdas below capture this
        // number and not a reference to the entry, which would dangle when the list grows.
        const int index = connections_.size();
        Entry entry;
        entry.socket = socket;
        const QNetworkRequest upgrade = socket->request();
        entry.info.path = upgrade.url().path();
        entry.info.query = QUrlQuery(upgrade.url());
        for (const QByteArray& name : upgrade.rawHeaderList())
            entry.info.headers.append({name, upgrade.rawHeader(name)});
        connections_.append(entry);

        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, index](const QString& frame) { OnText(index, frame); });
        // The socket is still emitting this signal, so it is deleted later and not here. The entry
        // is marked closed before Disconnected goes out, so a slot sees the new state.
        connect(socket, &QWebSocket::disconnected, this, [this, index] {
            Entry& closed = connections_[index];
            closed.info.open = false;
            if (closed.socket)
                closed.socket->deleteLater();
            emit Disconnected(index);
        });
        // Emitted last, when the entry is stored and its signals are connected, so a slot can send
        // at once.
        emit Connected(index);
    }
}

void FakeWebSocketServer::OnText(int connection, const QString& frame)
{
    connections_[connection].info.frames.append(frame);
    allFrames_.append(frame);
    emit FrameReceived(connection, frame);
    // A copy, so the handler may replace itself while it runs.
    const FrameHandler handler = onFrame_;
    if (handler)
        handler(connection, frame);
}

QWebSocket* FakeWebSocketServer::OpenSocket(int connection) const
{
    // The open flag falls only at the disconnected signal, so a socket in the middle of its close
    // handshake is still returned.
    if (connection < 0 || connection >= connections_.size() || !connections_[connection].info.open)
        return nullptr;
    return connections_[connection].socket.data();
}

} // namespace CorvaneFakes
