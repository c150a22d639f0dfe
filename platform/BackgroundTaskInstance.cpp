/*
 * Counts a run's open deferrals and emits Completed when the count falls to zero; copies of one
 * deferral share a flag, so they count once.
 */
#include "BackgroundTaskInstance.h"

namespace Platform {

BackgroundTaskDeferral::BackgroundTaskDeferral(BackgroundTaskInstance* instance)
    : _instance(instance)
{
}

void BackgroundTaskDeferral::Complete()
{
    if (*_completed)
        return;
    *_completed = true;
    if (_instance && --_instance->_open == 0)
        emit _instance->Completed();
}

BackgroundTaskDeferral BackgroundTaskInstance::GetDeferral()
{
    ++_open;
    return BackgroundTaskDeferral(this);
}

} // namespace Platform
