/*
 * Answers the ad gate from the static switch, read anew on each call.
 */
#include "AdsHelper.h"

namespace Pellora {

bool AdsHelper::ShowAd()
{
    return ShowAdOverride;
}

} // namespace Pellora
