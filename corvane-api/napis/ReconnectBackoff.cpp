/*
 * Yields doubling waits: 1, 2, 4, 8, 16, then 30 s until Reset.
 */
#include "napis/ReconnectBackoff.h"

#include <algorithm>

namespace CorvaneApi::napis {

std::chrono::milliseconds ReconnectBackoff::Next()
{
    const auto wait = next_;
    next_ = std::min(next_ * 2, Cap);
    return wait;
}

void ReconnectBackoff::Reset()
{
    next_ = First;
}

} // namespace CorvaneApi::napis
