/*
 * Keeps one WebSocket to a publish-subscribe service open and replays the topics on it after a
 * loss. InitConnection opens the socket, OnConnected sends what is remembered, and OnText turns
 * incoming frames into MsgReceived. A failed attempt, a closed socket, a connect timeout and a
 * RECONNECT frame all end in ConnectionLost, which waits for the backoff and lets Reconnect open a
 * new socket. state_ decides which of these steps may run, and listened_ outlives the sockets, so
 * topics can be changed while the connection is down.
 */
#include "napis/PubSub.h"

#include "Config/AppConfig.h"
#include "Encryptions/RandomStrings.h"

#include <QHostAddress>
#include <QPointer>
#include <QWebSocket>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace CorvaneApi::napis {
namespace {

struct TopicsRequest {
    QList<QString> topics;
    std::optional<QString> auth_token;
};
CV_JSON_TABLE(TopicsRequest, CV_FIELD(topics, "topics"), CV_FIELD(auth_token, "auth_token"))

struct OutgoingFrame {
    QString type;
    QString nonce;
    Json::Value data;
};
CV_JSON_TABLE(OutgoingFrame, CV_FIELD(type, "type"), CV_FIELD(nonce, "nonce"), CV_FIELD(data, "data"))

bool IsLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// Only ASCII digits: a caller's text must not be able to name further topics.
bool IsPlainId(const QString& id)
{
    return !id.isEmpty()
        && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Turns a malformed frame into nullopt instead of an exception, because OnText runs as a slot and
// has no handler around this call.
std::optional<Models::PubSubMsg> ParseFrame(const QString& text)
{
    try {
        const Json::Value frame = Json::ParseText(text.toStdString());
        if (!frame.is_object())
            return std::nullopt;
        auto msg = Json::FromJson<Models::PubSubMsg>(frame);
        if (msg.type.isNull())
            return std::nullopt;
        return msg;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

PubSub::PubSub(QObject* parent) : QObject(parent)
{
    timer_.setInterval(DefaultPingInterval);
    // A failed keep-alive needs no handling: a broken socket reports itself as closed.
    connect(&timer_, &QTimer::timeout, this, [this] { SendFrame(QStringLiteral("PING"), nullptr); });
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &PubSub::Reconnect);
    // A service that takes the connection but never answers its upgrade would hold the
    // attempt for ever: it counts as a failed attempt and is tried again.
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(DefaultConnectTimeout);
    connect(&connectTimer_, &QTimer::timeout, this, &PubSub::ConnectionLost);
}

PubSub::~PubSub()
{
    // The socket is a child object and is destroyed by the QObject base, after this class's
    // members are gone; a disconnected signal sent then would run OnSocketDown on them.
    if (socket_)
        socket_->disconnect(this);
}

void PubSub::SetPingInterval(std::chrono::milliseconds interval)
{
    timer_.setInterval(interval);
}

std::chrono::milliseconds PubSub::PingInterval() const
{
    return timer_.intervalAsDuration();
}

void PubSub::SetConnectTimeout(std::chrono::milliseconds timeout)
{
    connectTimer_.setInterval(timeout);
}

QCoro::Task<> PubSub::InitConnection()
{
    if (state_ != State::Idle)
        co_return;
    // May throw, so it comes before the state change: after a refused address the client is still
    // Idle and can be asked again.
    server_ = ServerAddress();
    state_ = State::Connecting;
    OpenSocket();
}

QCoro::Task<> PubSub::Listen(QList<Models::Topics> topics, QString id, std::optional<QString> at)
{
    // Throws on a bad id before anything is remembered or sent.
    const QList<QString> names = TopicNames(topics, id);
    // Remembered first because SendFrame drops frames while the connection is down; OnConnected
    // then sends the topics from the list.
    Remember(names, at);
    SendFrame(QStringLiteral("PING"), nullptr);
    SendFrame(QStringLiteral("LISTEN"), TopicsData(names, at));
    co_return;
}

QCoro::Task<> PubSub::UnListen(QList<Models::Topics> topics, QString id, std::optional<QString> at)
{
    Unlisten(TopicNames(topics, id), at);
    co_return;
}

QCoro::Task<> PubSub::UnListen(QList<QString> to, std::optional<QString> at)
{
    Unlisten(to, at);
    co_return;
}

QCoro::Task<> PubSub::ListenToWhisper(qint32 userId, std::optional<QString> at)
{
    const QList<QString> names = WhisperTopic(userId);
    Remember(names, at);
    SendFrame(QStringLiteral("LISTEN"), TopicsData(names, at));
    co_return;
}

QCoro::Task<> PubSub::UnListenToWhisper(qint32 userId, std::optional<QString> at)
{
    Unlisten(WhisperTopic(userId), at);
    co_return;
}

QCoro::Task<> PubSub::SendMsg(Json::Value data, QString type)
{
    SendFrame(type, data);
    co_return;
}

QCoro::Task<> PubSub::Reset(std::optional<QString> at)
{
    if (listened_.isEmpty())
        co_return;
    // Copied out first, as Unlisten removes these same entries from listened_.
    QList<QString> names;
    for (const ListenedTopic& topic : listened_)
        names.append(topic.name);
    Unlisten(names, at);
}

void PubSub::Close()
{
    // Matters while Waiting, when there is no socket to drop and only this timer would bring the
    // connection back.
    reconnectTimer_.stop();
    timer_.stop();
    DropSocket();
    listened_.clear();
    state_ = State::Idle;
}

QString PubSub::TopicConvert(Models::Topics topic)
{
    using Models::Topics;
    switch (topic) {
    case Topics::Bits:
        return QStringLiteral("channel-bits-events-v1");
    case Topics::ChannelSubs:
        return QStringLiteral("channel-subscribe-events-v1");
    case Topics::Commerce:
        return QStringLiteral("channel-commerce-events-v1");
    case Topics::Whispers:
        return QStringLiteral("whispers");
    case Topics::VideoPlaybackByName:
        return QStringLiteral("video-playback");
    case Topics::VideoPlaybackById:
        return QStringLiteral("video-playback-by-id");
    case Topics::Precense:
        return QStringLiteral("presence");
    case Topics::CommunityPointsUser:
        return QStringLiteral("community-points-user-v1");
    case Topics::CommunityPointsChannel:
        return QStringLiteral("community-points-channel-v1");
    case Topics::BroadcastSettingsUpdate:
        return QStringLiteral("broadcast-settings-update");
    case Topics::OnsiteNotifications:
        return QStringLiteral("onsite-notifications");
    }
    return QString();
}

// The account token travels in LISTEN frames, so the socket must be encrypted; plain ws is
// accepted only for a service on this machine.
QUrl PubSub::ServerAddress()
{
    // The trailing slash goes so that a root path of /ps/ gives /ps/v1 and not /ps//v1.
    const QUrl root = Corvane::Shared::AppConfig::Url("pubsub.root").adjusted(QUrl::StripTrailingSlash);
    const QUrl address(root.toString() + QStringLiteral("/v1"));
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("wss") && !(scheme == QLatin1String("ws") && IsLoopback(address)))
        throw std::runtime_error("The publish-subscribe service must be reached over wss");
    return address;
}

QList<QString> PubSub::TopicNames(const QList<Models::Topics>& topics, const QString& id)
{
    if (!IsPlainId(id))
        throw std::invalid_argument("A topic id must be a number");
    QList<QString> names;
    names.reserve(topics.size());
    // Bits with id 42 becomes channel-bits-events-v1.42.
    for (const Models::Topics topic : topics)
        names.append(TopicConvert(topic) + QLatin1Char('.') + id);
    return names;
}

QList<QString> PubSub::WhisperTopic(qint32 userId)
{
    return {TopicConvert(Models::Topics::Whispers) + QLatin1Char('.') + QString::number(userId)};
}

Json::Value PubSub::TopicsData(const QList<QString>& names, const std::optional<QString>& at)
{
    return Json::ToJson(TopicsRequest{names, at});
}

void PubSub::Remember(const QList<QString>& names, const std::optional<QString>& at)
{
    for (const QString& name : names) {
        // A name is kept once: listening again replaces its token and leaves its place in the
        // order.
        const auto known = std::find_if(listened_.begin(), listened_.end(),
                                        [&](const ListenedTopic& topic) { return topic.name == name; });
        if (known != listened_.end())
            known->token = at;
        else
            listened_.append({name, at});
    }
}

void PubSub::Unlisten(const QList<QString>& names, const std::optional<QString>& at)
{
    // Forgotten even while disconnected, when the frame below is dropped; otherwise the next
    // connection would listen to these topics again.
    listened_.removeIf([&](const ListenedTopic& topic) { return names.contains(topic.name); });
    SendFrame(QStringLiteral("UNLISTEN"), TopicsData(names, at));
}

// One LISTEN per token, the topics in the order they were first listened to.
void PubSub::ListenAgain()
{
    // Three topics A, B and C with tokens x, y and x give two frames: A and C with x, then B with
    // y. Topics without a token form a group of their own.
    QList<std::optional<QString>> tokens;
    for (const ListenedTopic& topic : listened_) {
        if (!tokens.contains(topic.token))
            tokens.append(topic.token);
    }
    for (const std::optional<QString>& token : tokens) {
        QList<QString> names;
        for (const ListenedTopic& topic : listened_) {
            if (topic.token == token)
                names.append(topic.name);
        }
        SendFrame(QStringLiteral("LISTEN"), TopicsData(names, token));
    }
}

void PubSub::SendFrame(const QString& type, const Json::Value& data)
{
    // Frames are dropped here, not queued; only remembered topics reach a later connection,
    // through ListenAgain.
    if (state_ != State::Connected || !socket_)
        return;
    const OutgoingFrame frame{type, Quillet::Encryptions::RandomStrings::RandomString(30), data};
    socket_->sendTextMessage(QString::fromStdString(Json::Serialize(frame)));
}

void PubSub::OpenSocket()
{
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Set before open, because OnConnected and OnSocketDown work through socket_ and a failure may
    // be reported from inside open.
    socket_ = socket;
    connect(socket, &QWebSocket::connected, this, &PubSub::OnConnected);
    connect(socket, &QWebSocket::disconnected, this, &PubSub::OnSocketDown);
    connect(socket, &QWebSocket::textMessageReceived, this, &PubSub::OnText);
    // Armed before open, so that a failure reported inside it finds the timer running and
    // DropSocket can stop it.
    connectTimer_.start();
    socket->open(server_);
    // An address the socket refuses outright fails without a disconnected signal.
    if (socket_ == socket && socket->state() == QAbstractSocket::UnconnectedState)
        OnSocketDown();
}

// Called from the socket's own signals, so it is deleted later, not here.
void PubSub::DropSocket()
{
    connectTimer_.stop();
    QWebSocket* socket = std::exchange(socket_, nullptr);
    if (!socket)
        return;
    // Must precede abort, whose disconnected signal would otherwise come back through OnSocketDown
    // and count the loss a second time.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void PubSub::OnConnected()
{
    connectTimer_.stop();
    // Only an established connection resets the waits, so repeated failures keep growing them up
    // to the cap.
    backoff_.Reset();
    // Set before the frames below, which SendFrame would drop in another state.
    state_ = State::Connected;
    SendFrame(QStringLiteral("PING"), nullptr);
    ListenAgain();
    timer_.start();
}

void PubSub::OnSocketDown()
{
    switch (state_) {
    case State::Connecting:
    case State::Connected:
    case State::Reconnecting:
        ConnectionLost();
        break;
    case State::Idle:
    case State::Waiting:
        break;
    }
}

void PubSub::OnText(const QString& text)
{
    const std::optional<Models::PubSubMsg> msg = ParseFrame(text);
    if (!msg)
        return;
    // A subscriber may delete this object or call Close from the signal, so both the pointer and
    // the state are looked at again before acting on the frame.
    QPointer<PubSub> self(this);
    try {
        emit MsgReceived(*msg);
    } catch (...) {
        // A subscriber's failure must not stop the frames after this one.
    }
    if (self && state_ == State::Connected && msg->type == QLatin1String("RECONNECT"))
        ConnectionLost();
}

void PubSub::ConnectionLost()
{
    // One outage can be reported more than once; the Waiting check lets it use up one backoff step
    // and arm one timer.
    if (state_ == State::Idle || state_ == State::Waiting)
        return;
    timer_.stop();
    DropSocket();
    state_ = State::Waiting;
    reconnectTimer_.start(backoff_.Next());
}

void PubSub::Reconnect()
{
    if (state_ != State::Waiting)
        return;
    state_ = State::Reconnecting;
    OpenSocket();
}

} // namespace CorvaneApi::napis
