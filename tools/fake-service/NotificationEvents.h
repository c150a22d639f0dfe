#pragma once

#include "SampleData.h"

#include <FakePubSubServer.h>

#include <QString>

namespace CorvaneFakeService {

// What the service tells the viewer's publish-subscribe listeners after the notifications
// changed: the ids marked read ("read-notifications") and the new count of unseen ones
// ("update-summary"), on the topic "onsite-notifications.<viewer id>".
class NotificationEvents {
public:
    NotificationEvents(CorvaneFakes::FakePubSubServer& pubsub, const SampleData& data);

    // After the change of a GraphQL operation, with what the change gave.
    void Changed(const QString& operation, const Json& result);

private:
    void Push(const Json& message);
    Json Summary() const;

    CorvaneFakes::FakePubSubServer& pubsub_;
    const SampleData& data_;
};

} // namespace CorvaneFakeService
