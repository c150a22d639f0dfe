#pragma once

#include <QString>

#include <chrono>

namespace Corvane {

// A chat line's time of day as "hh:mm" (a span of more than a day shows its hours within it).
QString ChatTime(std::chrono::milliseconds time);

} // namespace Corvane
