#pragma once

#include "Json/Json.h"
#include "napis/Models/PubSubMsg.h"
#include "napis/Models/Topics.h"
#include "napis/ReconnectBackoff.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QWebSocket;

namespace CorvaneApi::napis {

// The client of the service's publish-subscribe socket: one WebSocket of JSON text frames over
// which the owner listens to topics and receives their events. Each owner keeps its own
// instance and connection. The socket, its timers and MsgReceived all live on the thread that
// owns the instance (the UI thread).
//
// Once asked to connect, the client keeps the connection up: when the first attempt fails, the
// service closes the connection, the network drops it, an upgrade goes unanswered or the
// service asks for a "RECONNECT", it connects again after a growing wait (see
// ReconnectBackoff) and listens again to every topic it listens to, each with its token. The
// topics and tokens are kept in memory only. The keep-alive PING runs while connected.
class PubSub : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultPingInterval = std::chrono::minutes(4);
    static constexpr std::chrono::milliseconds DefaultConnectTimeout = std::chrono::seconds(10);

    explicit PubSub(QObject* parent = nullptr);
    ~PubSub() override;

    // The keep-alive interval; a running timer takes the new one at once.
    void SetPingInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds PingInterval() const;
    // How long one attempt may wait for the service to take the connection.
    void SetConnectTimeout(std::chrono::milliseconds timeout);

    // Starts connecting to the configured address ("pubsub.root" followed by "/v1") and
    // returns without waiting for the connection: once it is up, a PING goes out, the topics
    // listened to meanwhile follow and the keep-alive starts. A first attempt that fails is
    // tried again like a dropped connection. Fails with std::runtime_error when the address is
    // neither wss nor ws to a loopback address (nothing is connected then). Returns at once
    // while a connection is open, being opened or being restored.
    QCoro::Task<> InitConnection();

    // A PING, then one LISTEN of the topics' names with `id`, in the order given, with `at` as
    // auth_token (null when absent). `id` must be a plain number (ASCII digits); any other
    // text fails with std::invalid_argument and sends nothing. Topics listened to while the
    // connection is down are listened to when it is back.
    QCoro::Task<> Listen(QList<Models::Topics> topics, QString id, std::optional<QString> at);
    // One UNLISTEN of the topics' names with `id` (checked as for Listen).
    QCoro::Task<> UnListen(QList<Models::Topics> topics, QString id, std::optional<QString> at);
    // One UNLISTEN of ready topic names, sent unchanged.
    QCoro::Task<> UnListen(QList<QString> to, std::optional<QString> at);
    // One LISTEN / UNLISTEN of the topic "whispers.<userId>" (no PING).
    QCoro::Task<> ListenToWhisper(qint32 userId, std::optional<QString> at);
    QCoro::Task<> UnListenToWhisper(qint32 userId, std::optional<QString> at);
    // Writes one frame {"type", "nonce" (30 random lower-case letters and digits), "data"};
    // does nothing while not connected.
    QCoro::Task<> SendMsg(Json::Value data, QString type);
    // One UNLISTEN of every topic listened to, with `at`; afterwards none is listened to.
    QCoro::Task<> Reset(std::optional<QString> at);
    // Ends the connection for good: no keep-alive, no reconnection, no topics kept.
    void Close();

    // The topic text of a topic; the empty text for a value outside the enumeration.
    static QString TopicConvert(Models::Topics topic);

signals:
    // Every received frame that is a JSON object with a type (PONG, RESPONSE, MESSAGE,
    // RECONNECT, ...), in arrival order; a frame that is not is dropped.
    void MsgReceived(const CorvaneApi::napis::Models::PubSubMsg& msg);

private:
    enum class State { Idle, Connecting, Connected, Waiting, Reconnecting };
    struct ListenedTopic {
        QString name;
        std::optional<QString> token;
    };

    static QUrl ServerAddress();
    static QList<QString> TopicNames(const QList<Models::Topics>& topics, const QString& id);
    static QList<QString> WhisperTopic(qint32 userId);
    static Json::Value TopicsData(const QList<QString>& names, const std::optional<QString>& at);

    void Remember(const QList<QString>& names, const std::optional<QString>& at);
    void Unlisten(const QList<QString>& names, const std::optional<QString>& at);
    void ListenAgain();
    void SendFrame(const QString& type, const Json::Value& data);

    void OpenSocket();
    void DropSocket();
    void OnConnected();
    void OnSocketDown();
    void OnText(const QString& text);
    void ConnectionLost();
    void Reconnect();

    State state_ = State::Idle;
    QUrl server_;
    QWebSocket* socket_ = nullptr;
    QTimer timer_;
    QTimer reconnectTimer_;
    QTimer connectTimer_;
    ReconnectBackoff backoff_;
    QList<ListenedTopic> listened_;
};

} // namespace CorvaneApi::napis
