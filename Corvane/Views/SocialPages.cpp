/*
 * Enters the social pages' types into the shell's static table, so the shell can open them without
 * including their headers.
 */
#include "Views/SocialPages.h"

#include "Views/ChannelView.h"
#include "Views/FollowingView.h"
#include "Views/FriendsView.h"
#include "Views/ShellPages.h"

namespace Corvane {

void RegisterSocialPages()
{
    ShellPages::Channel = Platform::PageType::Of<ChannelView>();
    ShellPages::Following = Platform::PageType::Of<FollowingView>();
    ShellPages::Friends = Platform::PageType::Of<FriendsView>();
}

} // namespace Corvane
