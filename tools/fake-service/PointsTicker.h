#pragma once

#include "SampleData.h"

#include <FakePubSubServer.h>

#include <QObject>
#include <QTimer>

namespace CorvaneFakeService {

// Plays the channel points of watching: to every publish-subscribe connection that listens
// to the viewer's channel-points topic and to a live sample channel's video-playback topic,
// it sends at every interval a "points-earned" event for that channel (the viewer's balance
// grows by a few points), and every third time a "claim-available" bonus for it.
class PointsTicker : public QObject {
    Q_OBJECT
public:
    PointsTicker(CorvaneFakes::FakePubSubServer& pubsub, SampleData& data, int intervalMs = 20000, QObject* parent = nullptr);

private:
    void Tick();
    void Send(int connection);

    CorvaneFakes::FakePubSubServer& pubsub_;
    SampleData& data_;
    QTimer timer_;
    qint64 ticks_ = 0;
};

} // namespace CorvaneFakeService
