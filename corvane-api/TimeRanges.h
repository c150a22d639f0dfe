#pragma once

#include <QtGlobal>

namespace CorvaneApi {

// The period a clip list covers. Each operation sends its own word for it; a value outside the
// members sends the operation's fallback.
enum class TimeRanges : qint32 { Trending = 0, _24h = 1, _7d = 2, _30d = 3, All = 4 };

} // namespace CorvaneApi
