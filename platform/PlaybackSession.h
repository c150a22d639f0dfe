#pragma once

#include <QObject>

#include <chrono>

namespace Platform {

// The playback session of a media player: where playback of the open media stands, and the
// news that it moved. A player implements it; followers such as the chat replay subscribe to
// the signals and read Position() when one arrives.
//
// The signals may be raised on any thread (a player's events come from its own threads), so a
// follower that connects with the default connection type has its slots run on its own thread
// in the order the signals were raised. Position() must therefore be safe to call from any
// thread.
class PlaybackSession : public QObject {
    Q_OBJECT
public:
    using Seconds = std::chrono::duration<double>;

    using QObject::QObject;

    // The playback position from the start of the media, with its fraction.
    virtual Seconds Position() const = 0;

    // Stops playback and releases the open media. A follower that is handed another player
    // closes the one it followed before.
    virtual void Close() = 0;

signals:
    // The position moved: raised repeatedly during playback and once a seek has landed.
    void PositionChanged();

    // A seek has completed; Position() is the position it went to.
    void SeekCompleted();
};

} // namespace Platform
