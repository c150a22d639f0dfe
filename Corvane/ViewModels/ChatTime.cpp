/*
 * Formats a span as hh:mm without sign or whole days: 90,060,000 ms gives "01:01".
 */
#include "ViewModels/ChatTime.h"

#include <cstdlib>

namespace Corvane {

QString ChatTime(std::chrono::milliseconds time)
{
    const qint64 ms = std::llabs(time.count());
    return QString::asprintf("%02lld:%02lld", (ms / 3'600'000) % 24, (ms / 60'000) % 60);
}

} // namespace Corvane
