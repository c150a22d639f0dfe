#pragma once

namespace Platform::NetworkInformation {

// True only when the system's network service reports that this machine has no network at
// all. Without such a service (none installed, or it does not answer) nothing is known and
// the answer is false, so a run is never skipped on a guess.
bool IsReportedDown();

} // namespace Platform::NetworkInformation
