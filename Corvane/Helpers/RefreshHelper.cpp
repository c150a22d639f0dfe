/*
 * One function-local instance carries the signal, so sender and listeners meet on one object.
 */
#include "Helpers/RefreshHelper.h"

namespace Corvane {

RefreshHelper& RefreshHelper::Events()
{
    static RefreshHelper events;
    return events;
}

void RefreshHelper::RequestRefresh(QObject* sender)
{
    emit Events().RefreshRequested(sender);
}

} // namespace Corvane
