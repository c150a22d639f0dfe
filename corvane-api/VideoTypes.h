#pragma once

#include <QtGlobal>

namespace CorvaneApi {

// The broadcast type a video list is filtered by. Each operation sends its own form of it; a
// value outside the members sends the operation's fallback.
enum class VideoTypes : qint32 { All = 0, PastPremierers = 1, PastBroadcasts = 2, Highlights = 3, Uploads = 4 };

} // namespace CorvaneApi
