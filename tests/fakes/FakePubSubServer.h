#pragma once

#include "FakeWebSocketServer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace CorvaneFakes {

// The service's publish-subscribe socket on a FakeWebSocketServer: it answers a PING with a
// PONG and a LISTEN or UNLISTEN with a RESPONSE that carries the request's nonce (a frame it
// cannot read gets a RESPONSE with "ERR_BADMESSAGE"), and keeps per connection the topics
// listened to and the token each came with. A test pushes events, asks for a reconnection or
// drops connections through it.
class FakePubSubServer {
public:
    struct ListenedTopic {
        QString topic;
        std::optional<QString> token;
        bool operator==(const ListenedTopic&) const = default;
    };

    FakePubSubServer();

    // The configuration that points the client at this server, for AppConfig::Override.
    nlohmann::ordered_json Config() const;

    // The topics a connection listens to now, in the order they were listened to.
    QList<ListenedTopic> Listened(int connection) const;

    // A MESSAGE frame of `topic` whose message is `messageText`, sent as a JSON text.
    void PushMessage(const QString& topic, const QString& messageText, int connection = -1);
    void SendReconnect(int connection = -1);
    // The service ends the connection with a close handshake / the network drops it.
    void CloseByService(int connection);
    void Drop(int connection);

    FakeWebSocketServer Socket;

private:
    void Answer(int connection, const QString& frame);

    QMap<int, QList<ListenedTopic>> listened_;
};

} // namespace CorvaneFakes
