#pragma once

#include <QList>
#include <QObject>

#include <chrono>

namespace Platform {

// Where a session stands. The values keep the order the player code compares against.
enum class MediaPlaybackState {
    None,      // nothing open, or the open media failed
    Opening,   // a source was set and is being opened
    Buffering, // open, but waiting for data (after opening, a seek, or a stall)
    Playing,
    Paused,
};

// A stretch of the media that can be sought into, in seconds from the start.
struct MediaTimeRange {
    std::chrono::duration<double> Start{0};
    std::chrono::duration<double> End{0};

    friend bool operator==(const MediaTimeRange&, const MediaTimeRange&) = default;
};

// The playback session of a media player: where playback of the open media stands, and the
// news that it moved. A player implements it; followers such as the chat replay subscribe to
// the signals and read Position() when one arrives.
//
// The signals may be raised on any thread (MediaPlayer raises them on the thread that owns it),
// so a follower that connects with the default connection type has its slots run on its own
// thread in the order the signals were raised. Position() must therefore be safe to call from
// any thread.
//
// Only Position() and Close() are required. The other members have the answers of a session
// that can only report its position (state None, no duration, rate 1, nothing seekable, seek
// and rate requests ignored), so a follower's test double needs no more than the two.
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

    virtual MediaPlaybackState PlaybackState() const { return MediaPlaybackState::None; }

    // The length of the open media; 0 while unknown. On a live stream it is the length
    // buffered so far and grows, so it is not the length of the broadcast.
    virtual Seconds NaturalDuration() const { return Seconds(0); }

    // Seeks; SeekCompleted follows once playback runs at the new position.
    virtual void SetPosition(Seconds position) { static_cast<void>(position); }

    virtual double PlaybackRate() const { return 1.0; }
    virtual void SetPlaybackRate(double rate) { static_cast<void>(rate); }

    // The stretches a seek may go to; on a live stream the part of the window buffered so far.
    virtual QList<MediaTimeRange> SeekableRanges() const { return {}; }

signals:
    // The position moved: raised repeatedly during playback and once a seek has landed.
    void PositionChanged();

    // A seek has completed; Position() is the position it went to.
    void SeekCompleted();

    void PlaybackStateChanged();
    void PlaybackRateChanged();
    void NaturalDurationChanged();
    void SeekableRangesChanged();
};

} // namespace Platform
