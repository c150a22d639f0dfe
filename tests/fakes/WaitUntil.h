#pragma once

#include <functional>

namespace CorvaneFakes {

// Runs the calling thread's event loop until `done` holds or `timeoutMs` has passed, and
// returns whether `done` holds. The loop sleeps between events rather than spinning, and
// `done` is checked every few milliseconds, so a condition changed by any event is seen.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace CorvaneFakes
