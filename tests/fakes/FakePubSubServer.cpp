/*
 * Each text frame the socket server receives is handed to Answer, which parses it as JSON and
 * replies on the same connection. LISTEN and UNLISTEN also change the topic list kept under that
 * connection's number, which Listened reads back. The calls that push, reconnect or close go
 * straight to the socket server and leave those lists alone, so a list outlives its connection.
 */
#include "FakePubSubServer.h"

namespace CorvaneFakes {
namespace {

QString Text(const nlohmann::ordered_json& frame)
{
    return QString::fromStdString(frame.dump());
}

QString Response(const std::string& nonce, const std::string& error)
{
    return Text({{"type", "RESPONSE"}, {"error", error}, {"nonce", nonce}});
}

} // namespace

FakePubSubServer::FakePubSubServer()
{
    Socket.SetOnFrame([this](int connection, const QString& frame) { Answer(connection, frame); });
}

nlohmann::ordered_json FakePubSubServer::Config() const
{
    return {{"pubsub", {{"root", Socket.Url().toString().toStdString()}}}};
}

QList<FakePubSubServer::ListenedTopic> FakePubSubServer::Listened(int connection) const
{
    return listened_.value(connection);
}

void FakePubSubServer::PushMessage(const QString& topic, const QString& messageText, int connection)
{
    // The message goes in as a JSON string, so text that is itself JSON is escaped once more:
    // {"a":1} travels as "{\"a\":1}", and the receiver has to parse twice.
    const nlohmann::ordered_json frame = {
        {"type", "MESSAGE"},
        {"data", {{"topic", topic.toStdString()}, {"message", messageText.toStdString()}}}};
    Socket.SendText(Text(frame), connection);
}

void FakePubSubServer::SendReconnect(int connection)
{
    Socket.SendText(QStringLiteral(R"({"type":"RECONNECT"})"), connection);
}

void FakePubSubServer::CloseByService(int connection)
{
    Socket.CloseConnection(connection, QWebSocketProtocol::CloseCodeGoingAway);
}

void FakePubSubServer::Drop(int connection)
{
    Socket.AbortConnection(connection);
}

void FakePubSubServer::Answer(int connection, const QString& frame)
{
    // With exceptions turned off, bad JSON gives a discarded value. That is not an object, so it
    // takes the error branch below.
    const auto request = nlohmann::json::parse(frame.toStdString(), nullptr, false);
    if (!request.is_object() || !request.contains("type") || !request["type"].is_string()) {
        Socket.SendText(Response("", "ERR_BADMESSAGE"), connection);
        return;
    }
    const std::string type = request["type"];
    const std::string nonce = request.value("nonce", "");
    if (type == "PING") {
        Socket.SendText(QStringLiteral(R"({"type":"PONG"})"), connection);
        return;
    }
    // Without "data" this is a null value, which fails the is_object test below. The reference
    // keeps the temporary alive until the end of the method.
    const auto& data = request.contains("data") ? request["data"] : nlohmann::json();
    if ((type != "LISTEN" && type != "UNLISTEN") || !data.is_object() || !data.contains("topics")
        || !data["topics"].is_array()) {
        Socket.SendText(Response(nonce, "ERR_BADMESSAGE"), connection);
        return;
    }
    // Stays unset when the token is missing or not a string, so a test can tell that from a token
    // that was sent.
    std::optional<QString> token;
    if (data.contains("auth_token") && data["auth_token"].is_string())
        token = QString::fromStdString(data["auth_token"].get<std::string>());
    QList<ListenedTopic>& topics = listened_[connection];
    for (const auto& name : data["topics"]) {
        const QString topic = QString::fromStdString(name.is_string() ? name.get<std::string>() : name.dump());
        // Removing first keeps one entry per topic. With A and B listed, a new LISTEN for A gives
        // B, A with A's new token; an UNLISTEN of an unknown topic changes nothing and is still
        // acknowledged.
        topics.removeIf([&](const ListenedTopic& known) { return known.topic == topic; });
        if (type == "LISTEN")
            topics.append({topic, token});
    }
    Socket.SendText(Response(nonce, ""), connection);
}

} // namespace CorvaneFakes
