#pragma once

#include "napis/ReconnectBackoff.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace Corvane {

// What the player does when playback fails. A live stream is asked for again after a growing
// wait (the reconnect back-off of the service connections), so it comes back by itself once
// the service does; a recorded video or a clip only says that it failed. Meanwhile the status
// text tells the viewer what goes on; it is empty while nothing needs saying.
class PlaybackRecovery : public QObject {
    Q_OBJECT
public:
    explicit PlaybackRecovery(QObject* parent = nullptr);

    // A live stream stopped, or asking for it again failed: RetryDue comes after the next wait.
    void LiveFailed();
    // A recorded video or a clip could not be played: nothing is tried again.
    void RecordedFailed(bool clip);
    // Playback runs again: the waits start over and the status goes.
    void Recovered();
    // The viewer loaded something else or closed the player: nothing more is tried.
    void Stop();

    bool IsRetrying() const { return _retry.isActive(); }
    QString StatusText() const { return _status; }

signals:
    void RetryDue();
    void StatusChanged(const QString& text);

private:
    void SetStatus(const QString& text);

    CorvaneApi::napis::ReconnectBackoff _backoff;
    QTimer _retry;
    QString _status;
};

} // namespace Corvane
