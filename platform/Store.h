#pragma once

#include <qcoro/qcorotask.h>

namespace Platform {

// There is no application store with push notification channels on the Linux desktop. The
// registration the program makes at every start completes at once with false ("not
// registered"); its callers do not look at the result.
namespace Store {

QCoro::Task<bool> RegisterNotificationChannelAsync();

} // namespace Store

} // namespace Platform
