/*
 * Runs one chat connection as a state machine over a QWebSocket. StartConnect creates a fresh
 * attempt and socket, the connected handler logs in and moves to Ready, and OnSocketGone moves to
 * Down and starts the timer that leads back to StartConnect. Open waits on the shared attempt,
 * which ends through the connected handler or through Fail. Closed is final: the timer is stopped
 * and Open throws.
 */
#include "IrcConnection.h"

#include "Config/AppConfig.h"
#include "LiveChat/IrcLine.h"
#include "LiveChat/TwitchIrcCmds.h"

#include <QHostAddress>

#include <algorithm>
#include <stdexcept>

namespace CorvaneApi::LiveChat {

namespace {

constexpr int kFirstBackoffMs = 1000;
constexpr int kLongestBackoffMs = 30000;

QStringList Capabilities()
{
    QStringList names;
    // A missing or non-array setting gives an empty list, and the login then sends no CAP REQ.
    // Entries that are not strings are skipped, since get would throw on them.
    if (const auto value = Corvane::Shared::AppConfig::Value("chat.capabilities"); value && value->is_array()) {
        for (const auto& name : *value) {
            if (name.is_string())
                names.append(QString::fromStdString(name.get<std::string>()));
        }
    }
    return names;
}

} // namespace

// The account token travels only encrypted; plain ws is allowed to this machine alone, where
// the stand-in services run.
bool IrcConnection::MayCarrySecret(const QUrl& url)
{
    if (url.scheme() == QLatin1String("wss"))
        return true;
    if (url.scheme() != QLatin1String("ws"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

IrcConnection::IrcConnection(LoginSource login, QObject* parent)
    : QObject(parent), login_(std::move(login)), backoffMs_(kFirstBackoffMs)
{
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &IrcConnection::StartConnect);
}

IrcConnection::~IrcConnection()
{
    Close();
}

QCoro::Task<> IrcConnection::Open()
{
    if (state_ == State::Ready)
        co_return;
    if (state_ == State::Closed)
        throw std::runtime_error("The chat connection is closed.");
    // From Idle or Down this connects now; during Opening the caller shares the attempt already
    // running. StartConnect may fail at once, in which case the attempt read below already holds
    // its outcome.
    if (state_ != State::Opening)
        StartConnect();
    // The attempt stays alive in this frame, whatever happens to the connection meanwhile.
    const std::shared_ptr<Attempt> attempt = attempt_;
    if (!co_await attempt->Done.Wait())
        throw std::runtime_error(attempt->Error.toStdString());
}

void IrcConnection::Join(const QString& channel)
{
    // Stored before sending, so a call made while disconnected is not lost: Send returns false and
    // the connected handler joins the channel later.
    channel_ = channel;
    Send(QStringLiteral("JOIN #%1").arg(channel));
}

void IrcConnection::Part()
{
    if (channel_.isEmpty())
        return;
    Send(QStringLiteral("PART #%1").arg(channel_));
    channel_.clear();
}

bool IrcConnection::Send(QString line)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    socket_->sendTextMessage(line);
    return true;
}

void IrcConnection::Close()
{
    // Read before the state changes, because Fail is needed just for an attempt in progress. With
    // Closed set first, Fail cannot turn the state back into Idle or Down.
    const bool opening = state_ == State::Opening;
    state_ = State::Closed;
    reconnectTimer_.stop();
    DropSocket();
    if (opening)
        Fail(QStringLiteral("The chat connection was closed."));
}

void IrcConnection::StartConnect()
{
    reconnectTimer_.stop();
    attempt_ = std::make_shared<Attempt>();
    // Asked anew for each connection, so a reconnect uses the login of that moment.
    const std::optional<IrcLogin> login = login_ ? login_() : std::nullopt;
    if (!login) {
        // Signed out meanwhile: there is nothing to reconnect as.
        wasReady_ = false;
        Fail(QStringLiteral("Not signed in to the chat."));
        return;
    }
    const QUrl url = Corvane::Shared::AppConfig::Url("chat.ircUrl");
    if (login->CarriesSecret && !MayCarrySecret(url)) {
        wasReady_ = false;
        Fail(QStringLiteral("The chat address must use wss to carry the account token."));
        return;
    }
    state_ = State::Opening;
    DropSocket();
    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket* socket = socket_;
    connect(socket, &QWebSocket::connected, this, [this, login = *login] {
        if (state_ != State::Opening)
            return;
        // The pass goes before the nick, as IRC registration expects, and the capabilities are
        // requested before the channel is joined.
        Send(QStringLiteral("PASS %1").arg(login.Pass));
        Send(QStringLiteral("NICK %1").arg(login.Nick));
        for (const QString& capability : Capabilities())
            Send(QStringLiteral("CAP REQ :%1").arg(capability));
        if (!channel_.isEmpty())
            Join(channel_);
        // Ready means that the login frames were sent, not that the server accepted them; OnText
        // learns that from 001.
        state_ = State::Ready;
        wasReady_ = true;
        emit Up();
        // The local copy keeps the attempt alive while its waiters resume, even if they start
        // another attempt or delete this object.
        const std::shared_ptr<Attempt> attempt = attempt_;
        attempt->Done.Set(true);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &IrcConnection::OnText);
    connect(socket, &QWebSocket::disconnected, this, &IrcConnection::OnSocketGone);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &IrcConnection::OnSocketGone);
    socket->open(url);
}

void IrcConnection::Fail(const QString& error)
{
    // Failures found before Opening is set, such as a missing login, leave the state as it was.
    if (state_ == State::Opening)
        state_ = wasReady_ ? State::Down : State::Idle;
    const std::shared_ptr<Attempt> attempt = attempt_;
    if (!attempt || attempt->Done.IsSet())
        return;
    attempt->Error = error;
    attempt->Done.Set(false);
}

// Both the error and the disconnected signal arrive here. The first one drops the socket and its
// connections, so one loss schedules one reconnect.
void IrcConnection::OnSocketGone()
{
    if (state_ == State::Opening) {
        const QString reason = socket_ ? socket_->errorString() : QString();
        DropSocket();
        QPointer<IrcConnection> self(this);
        Fail(QStringLiteral("Cannot connect to the chat server: %1").arg(reason));
        // A first connection is tried again like a dropped one: the service may be back soon,
        // and the channel given meanwhile is joined then. Whoever awaited the attempt may
        // have closed the connection.
        if (!self || state_ == State::Closed)
            return;
        state_ = State::Down;
        ScheduleReconnect();
        return;
    }
    if (state_ != State::Ready)
        return;
    DropSocket();
    state_ = State::Down;
    emit Down();
    ScheduleReconnect();
}

void IrcConnection::OnText(const QString& frame)
{
    QStringList lines = IrcLine::SplitFrame(frame);
    // Acted on after the loop, so the other lines of the same frame are still answered or
    // forwarded.
    bool reconnect = false;
    QStringList forward;
    forward.reserve(lines.size());
    for (QString& line : lines) {
        // A view into the line, which may therefore be moved away only after the last comparison.
        const QStringView command = IrcLine::CommandOf(line);
        if (command.compare(TwitchIrcCmds::Ping, Qt::CaseInsensitive) == 0)
            Send(QStringLiteral("PONG :%1").arg(Corvane::Shared::AppConfig::Text("chat.serverName")));
        else if (command == QLatin1String("RECONNECT"))
            reconnect = true;
        else if (command == QLatin1String("001"))
            backoffMs_ = kFirstBackoffMs; // logged in: the next drop starts the backoff anew
        else
            forward.append(std::move(line));
    }
    if (!forward.isEmpty())
        emit LinesReceived(forward);
    // Checked again because a receiver of LinesReceived may have closed the connection.
    if (reconnect && state_ == State::Ready && socket_)
        socket_->abort(); // the service is going away: reconnect as after a drop
}

void IrcConnection::ScheduleReconnect()
{
    // Successive waits are 1000, 2000, 4000, 8000, 16000 and then 30000 ms, as 32000 is capped.
    // Since 001 resets them rather than the socket's connect, a server that drops clients before
    // login is not retried every second.
    reconnectTimer_.start(backoffMs_);
    backoffMs_ = std::min(backoffMs_ * 2, kLongestBackoffMs);
}

void IrcConnection::DropSocket()
{
    QWebSocket* socket = socket_;
    // Signals are cut before close, so a deliberate close is not taken for a drop. Deletion is
    // deferred because this can run inside one of the socket's own signals.
    socket_ = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

} // namespace CorvaneApi::LiveChat
