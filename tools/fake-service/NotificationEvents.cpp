/*
 * Tells the viewer's listening connections about changed notifications. Changed picks the events
 * by the operation's name and result, Summary counts the unseen entries in the sample data, and
 * Push sends the text to the open connections that listen to the viewer's topic. Changed has to
 * run after the data was altered, because the summary is computed from the current state.
 */
#include "NotificationEvents.h"

namespace CorvaneFakeService {

NotificationEvents::NotificationEvents(CorvaneFakes::FakePubSubServer& pubsub, const SampleData& data)
    : pubsub_(pubsub), data_(data)
{
}

void NotificationEvents::Changed(const QString& operation, const Json& result)
{
    // An empty array means that no notification matched, so nothing is announced.
    if (operation == QLatin1String("OnsiteNotifications_ReadNotifications") && result.is_array() && !result.empty()) {
        Push({{"type", "read-notifications"}, {"data", {{"notification_ids", result}, {"summary", Summary()}}}});
        // Marking as read sets "isRead" and not "seen", so this count can be the same as before
        // the operation.
        Push({{"type", "update-summary"}, {"data", {{"summary", Summary()}}}});
    } else if (operation == QLatin1String("OnsiteNotifications_View")) {
        Push({{"type", "update-summary"}, {"data", {{"summary", Summary()}}}});
    }
}

Json NotificationEvents::Summary() const
{
    qint64 unseen = 0;
    // A notification without a "seen" member counts as unseen: three entries of which one has seen
    // set to true give 2.
    for (const Json& notification : data_.World().value("notifications", Json::array())) {
        if (!notification.value("seen", false))
            ++unseen;
    }
    return {{"unseen_view_count", unseen}, {"last_seen_at", nullptr}};
}

void NotificationEvents::Push(const Json& message)
{
    const QString topic =
        QStringLiteral("onsite-notifications.") + QString::fromStdString(data_.Viewer().value("id", std::string()));
    const QString text = QString::fromStdString(message.dump());
    for (int connection = 0; connection < pubsub_.Socket.ConnectionCount(); ++connection) {
        // Closed connections keep their number in this loop, so they are skipped rather than
        // ending it.
        if (!pubsub_.Socket.Connection(connection).open)
            continue;
        for (const auto& listened : pubsub_.Listened(connection)) {
            if (listened.topic == topic) {
                pubsub_.PushMessage(topic, text, connection);
                // One match is enough; going on would send the message twice to a connection that
                // lists the topic twice.
                break;
            }
        }
    }
}

} // namespace CorvaneFakeService
