#pragma once

#include <chrono>

namespace CorvaneApi::napis {

// The waits between attempts to restore a dropped connection: 1 s, then twice the last wait
// for every further attempt, never more than 30 s; back to 1 s once a connection succeeds.
class ReconnectBackoff {
public:
    static constexpr std::chrono::milliseconds First{1000};
    static constexpr std::chrono::milliseconds Cap{30000};

    // The wait before the next attempt; each call counts one attempt.
    std::chrono::milliseconds Next();
    void Reset();

private:
    std::chrono::milliseconds next_ = First;
};

} // namespace CorvaneApi::napis
