/*
 * Pushes viewer counts from two triggers that meet in SendCounts: a repeating timer that serves
 * every connection, and a LISTEN frame that schedules one send for its own connection. Only the
 * timer advances ticks_, so a count sent after a LISTEN uses the same offset as the latest tick.
 * Topics are looked up at each send, not remembered here.
 */
#include "ViewerCountTicker.h"

#include <QDateTime>

namespace CorvaneFakeService {

namespace {

const QString topicPrefix = QStringLiteral("video-playback-by-id.");
// After the server's answer to the LISTEN, which it sends at once.
constexpr int firstCountDelayMs = 200;

} // namespace

ViewerCountTicker::ViewerCountTicker(CorvaneFakes::FakePubSubServer& pubsub, const SampleData& data, int intervalMs,
                                     QObject* parent)
    : QObject(parent), pubsub_(pubsub), data_(data)
{
    connect(&timer_, &QTimer::timeout, this, &ViewerCountTicker::Tick);
    timer_.start(intervalMs);
    connect(&pubsub_.Socket, &CorvaneFakes::FakeWebSocketServer::FrameReceived, this,
            [this](int connection, const QString& frame) {
                // A rough text match is enough to schedule a send, because SendCounts goes by the
                // topics the server lists for the connection.
                if (frame.contains(QLatin1String("LISTEN")) && frame.contains(topicPrefix))
                    QTimer::singleShot(firstCountDelayMs, this, [this, connection] { SendCounts(connection); });
            });
}

void ViewerCountTicker::Tick()
{
    ++ticks_;
    for (int connection = 0; connection < pubsub_.Socket.ConnectionCount(); ++connection)
        SendCounts(connection);
}

void ViewerCountTicker::SendCounts(int connection)
{
    // The connection may have closed during the delay after its LISTEN.
    if (!pubsub_.Socket.Connection(connection).open)
        return;
    for (const auto& listened : pubsub_.Listened(connection)) {
        if (!listened.topic.startsWith(topicPrefix))
            continue;
        const Json* channel = data_.Find("channels", "id", listened.topic.mid(topicPrefix.size()).toStdString());
        if (!channel || !channel->value("live", false))
            continue;
        // Up and down by a few in a slow wave, never below one.
        const qint64 viewers = channel->value("viewers", 1LL) + ((ticks_ % 7) - 3) * 3;
        // The offset climbs from -9 to 9 in steps of three and then starts over; 5 viewers at tick
        // 7 would give -4, which is sent as 1.
        const Json message = {{"type", "viewcount"},
                              {"server_time", QDateTime::currentMSecsSinceEpoch() / 1000.0},
                              {"viewers", std::max<qint64>(1, viewers)}};
        pubsub_.PushMessage(listened.topic, QString::fromStdString(message.dump()), connection);
    }
}

} // namespace CorvaneFakeService
