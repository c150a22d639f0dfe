#pragma once

#include <QString>

namespace Platform {

// The device family text the application lays itself out for. On Linux this is always a
// desktop ("Windows.Desktop"), unless the environment variable CORVANE_DEVICE_FAMILY holds a
// text of its own (for example "Windows.Xbox" or "Windows.Mobile"), which is then returned as it
// stands, so tests and manual runs can try the console and phone layouts. Read on every call.
QString DeviceFamily();

} // namespace Platform
