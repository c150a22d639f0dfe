/*
 * Finishes without suspending, so a caller that awaits it simply continues.
 */
#include "Store.h"

namespace Platform::Store {

QCoro::Task<bool> RegisterNotificationChannelAsync()
{
    co_return false;
}

} // namespace Platform::Store
