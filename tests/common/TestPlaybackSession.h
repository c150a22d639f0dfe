#pragma once

#include "PlaybackSession.h"

#include <atomic>

// A playback session that a test moves by hand: Play reports a new position, SeekTo a
// completed seek. Close is counted.
class TestPlaybackSession : public Platform::PlaybackSession {
public:
    using Platform::PlaybackSession::PlaybackSession;

    Seconds Position() const override { return Seconds(position_.load()); }
    void Close() override { ++closed; }

    void Play(double seconds)
    {
        position_ = seconds;
        emit PositionChanged();
    }

    void SeekTo(double seconds)
    {
        position_ = seconds;
        emit SeekCompleted();
    }

    int closed = 0;

private:
    std::atomic<double> position_{0.0};
};
