#pragma once

#include "SampleData.h"

#include <FakePubSubServer.h>

#include <QObject>

#include <string>

namespace CorvaneFakeService {

// The other side of the demo's whispers. Like the service, it sends each whisper the viewer
// sends back to the viewer's whispers topic at once; a few seconds later the recipient
// answers: the answer goes into the thread (unread) and out on the same topic.
class WhisperReplier : public QObject {
    Q_OBJECT
public:
    WhisperReplier(CorvaneFakes::FakePubSubServer& pubsub, SampleData& data, int answerDelayMs = 3000,
                   QObject* parent = nullptr);

    // A whisper `message` (as the sample data keeps it) was sent to `recipient`.
    void Sent(const Json& message, const std::string& recipient);

private:
    void Answer(const std::string& recipient);
    void Push(const Json& thread, const Json& message);

    CorvaneFakes::FakePubSubServer& pubsub_;
    SampleData& data_;
    int answerDelayMs_;
    int answers_ = 0;
};

} // namespace CorvaneFakeService
