#pragma once

#include "SampleData.h"

#include <FakePubSubServer.h>

#include <QObject>
#include <QTimer>

namespace CorvaneFakeService {

// Sends the viewer count of a live sample channel, a little up or down each time, to every
// publish-subscribe connection that listens to the channel's video-playback topic: shortly
// after it starts listening, and then at every interval.
class ViewerCountTicker : public QObject {
    Q_OBJECT
public:
    ViewerCountTicker(CorvaneFakes::FakePubSubServer& pubsub, const SampleData& data, int intervalMs = 15000,
                      QObject* parent = nullptr);

private:
    void Tick();
    void SendCounts(int connection);

    CorvaneFakes::FakePubSubServer& pubsub_;
    const SampleData& data_;
    QTimer timer_;
    qint64 ticks_ = 0;
};

} // namespace CorvaneFakeService
