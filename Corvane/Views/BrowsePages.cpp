/*
 * Assigns the concrete page types to the static slots of ShellPages, so code that navigates
 * through a slot needs no include of the view.
 */
#include "Views/BrowsePages.h"

#include "Views/BrowserView.h"
#include "Views/DiscoverView.h"
#include "Views/GameView.h"
#include "Views/SearchView.h"
#include "Views/ShellPages.h"

namespace Corvane {

void RegisterBrowsePages()
{
    ShellPages::Discover = Platform::PageType::Of<DiscoverView>();
    ShellPages::Browser = Platform::PageType::Of<BrowserView>();
    ShellPages::Search = Platform::PageType::Of<SearchView>();
    ShellPages::Game = Platform::PageType::Of<GameView>();
}

} // namespace Corvane
