/*
 * Simulates points earned by watching, driven by a timer. At each timeout Tick counts up and lets
 * Send look at every connection; Send works out from the listened topics who is watching which
 * channel, raises the viewer's stored balance and pushes the events to that connection. The
 * balance lives in the sample data, where other code can read and change it too. Nothing is sent
 * unless the channel exists and is live.
 */
#include "PointsTicker.h"

#include <QDateTime>
#include <QUuid>

namespace CorvaneFakeService {

namespace {

const QString userTopic = QStringLiteral("community-points-user-v1.");
const QString channelTopic = QStringLiteral("video-playback-by-id.");
constexpr qint64 pointsPerTick = 10;
// Counted in ticks, not in seconds: claims come with ticks 3, 6, 9 and so on.
constexpr qint64 claimEvery = 3;

std::string Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

PointsTicker::PointsTicker(CorvaneFakes::FakePubSubServer& pubsub, SampleData& data, int intervalMs, QObject* parent)
    : QObject(parent), pubsub_(pubsub), data_(data)
{
    connect(&timer_, &QTimer::timeout, this, &PointsTicker::Tick);
    // The first tick comes after one full interval, not at the start.
    timer_.start(intervalMs);
}

void PointsTicker::Tick()
{
    // Raised once before the connections are served, so that they all agree on whether this tick
    // brings a claim.
    ++ticks_;
    for (int connection = 0; connection < pubsub_.Socket.ConnectionCount(); ++connection)
        Send(connection);
}

void PointsTicker::Send(int connection)
{
    if (!pubsub_.Socket.Connection(connection).open)
        return;
    QString userId;
    QString channelId;
    // The ids are what follows the prefixes: "video-playback-by-id.123" gives channel "123". If a
    // connection listens to several topics of one kind, the last one counts.
    for (const auto& listened : pubsub_.Listened(connection)) {
        if (listened.topic.startsWith(userTopic))
            userId = listened.topic.mid(userTopic.size());
        else if (listened.topic.startsWith(channelTopic))
            channelId = listened.topic.mid(channelTopic.size());
    }
    const Json* channel = channelId.isEmpty() ? nullptr : data_.Find("channels", "id", channelId.toStdString());
    // Both topics are needed: the user's topic says where to send, the channel's topic shows that
    // something is being watched.
    if (userId.isEmpty() || !channel || !channel->value("live", false))
        return;
    Json* viewer = nullptr;
    for (Json& entry : data_.World()["channels"]) {
        if (entry.value("isViewer", false))
            viewer = &entry;
    }
    if (!viewer)
        return;
    // Stored before the event is built, so the balance sent equals the one in the data. This
    // happens for each connection that qualifies: with two of them, a balance of 100 is 120 after
    // one tick.
    const qint64 balance = viewer->value("points", qint64(0)) + pointsPerTick;
    (*viewer)["points"] = balance;
    const std::string user = userId.toStdString();
    const std::string id = channelId.toStdString();
    // Used by both events below. No multiplier applies, so the total equals the baseline.
    const Json gain = {{"user_id", user}, {"channel_id", id}, {"total_points", pointsPerTick},
                       {"baseline_points", pointsPerTick}, {"reason_code", "WATCH"}, {"multipliers", Json::array()}};
    const Json earned = {{"type", "points-earned"},
                         {"data", {{"timestamp", Now()}, {"channel_id", id}, {"point_gain", gain},
                                   {"balance", {{"user_id", user}, {"channel_id", id}, {"balance", balance}}}}}};
    // The connection is named so that others listening to the same topic do not receive an event
    // for a channel they may not be watching.
    pubsub_.PushMessage(userTopic + userId, QString::fromStdString(earned.dump()), connection);
    if (ticks_ % claimEvery != 0)
        return;
    // Offers a bonus under a fresh id and leaves the balance alone; points for a claim are added
    // by the ClaimCommunityPoints mutation.
    const Json claim = {{"type", "claim-available"},
                        {"data", {{"timestamp", Now()},
                                  {"claim", {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                                             {"user_id", user}, {"channel_id", id}, {"point_gain", gain},
                                             {"created_at", Now()}}}}}};
    pubsub_.PushMessage(userTopic + userId, QString::fromStdString(claim.dump()), connection);
}

} // namespace CorvaneFakeService
