#pragma once

#include <QtGlobal>

namespace CorvaneApi {

// The order of a video list. Each operation sends its own word for it; a value outside the
// members is possible (a boxed page parameter) and sends the operation's fallback.
enum class VideoSort : qint32 { Views = 0, Recent = 1 };

} // namespace CorvaneApi
