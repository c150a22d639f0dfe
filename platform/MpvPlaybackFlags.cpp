#include "MpvPlaybackFlags.h"

namespace Platform {

MediaPlaybackState MpvPlaybackFlags::State() const
{
    if (!hasSource)
        return MediaPlaybackState::None;
    if (opening)
        return MediaPlaybackState::Opening;
    if (idleActive)
        return MediaPlaybackState::None;
    // A pause asked for while the cache refills is still a pause to the viewer. At the end
    // of the media libmpv holds the last frame without setting "pause".
    if (pause || eofReached)
        return MediaPlaybackState::Paused;
    // core-idle without a pause means playback waits for data: before the first frame of a
    // new file, after a seek, or when the stream stalls.
    if (pausedForCache || seeking || coreIdle)
        return MediaPlaybackState::Buffering;
    return MediaPlaybackState::Playing;
}

} // namespace Platform
