#pragma once

#include "Navigation.h"

namespace Corvane {

// The browsing pages the shell opens from its menu, its search box and its back-stack rules.
// The program fills each entry with its page's type at start-up (ShellPages::Discover =
// Platform::PageType::Of<DiscoverView>()), so the shell does not depend on every page; an entry
// left empty makes its navigation do nothing.
struct ShellPages {
    static inline Platform::PageType Discover; // menu entry 0
    static inline Platform::PageType Following; // menu entry 1
    static inline Platform::PageType Browser; // menu entry 2
    static inline Platform::PageType Search; // the query text (QString)
    static inline Platform::PageType Channel; // a ChannelViewParameter
    static inline Platform::PageType Game; // the category name (QString)
};

} // namespace Corvane
