#pragma once

#include <QtGlobal>

namespace CorvaneApi {

// The viewer's presence as the main page reports it with the session heartbeat.
enum class SessionStatus : qint32 { Online = 0, Idle = 1, Offline = 2 };

} // namespace CorvaneApi
