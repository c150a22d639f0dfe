#pragma once

#include "PlaybackSession.h"

namespace Platform {

// What the player knows about libmpv's playback at one moment: its own bookkeeping of the
// source (set, still opening) and the observed mpv properties of the same names. State() maps
// them to the session's state; it is kept apart from the player so the table can be checked
// without libmpv.
struct MpvPlaybackFlags {
    bool hasSource = false;      // a source is set on the player
    bool opening = false;        // the source was handed to mpv and its file is not loaded yet
    bool idleActive = true;      // "idle-active": no file loaded (after a stop or a failure)
    bool pause = false;          // "pause": paused by request
    bool pausedForCache = false; // "paused-for-cache": stalled until the cache refills
    bool seeking = false;        // "seeking": a seek (also the first one after loading) runs
    bool coreIdle = true;        // "core-idle": playback is not advancing
    bool eofReached = false;     // "eof-reached": held at the end of the media (keep-open)

    MediaPlaybackState State() const;
};

} // namespace Platform
