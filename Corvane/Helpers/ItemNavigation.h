#pragma once

#include "ViewModels/GameVM.h"
#include "ViewModels/ItemVM.h"

#include <QMetaType>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

// Which list control an item was clicked in: the grid and the list open some kinds differently.
enum class ItemsControlKind { Grid, List };

// Where a click on an item leads.
enum class NavigationTarget {
    None,        // the item opens nothing
    PlayerView,  // Parameter: PlayerViewParameter
    GameView,    // Parameter: std::shared_ptr<GameVM> (the clicked category itself)
    ChannelView, // Parameter: ChannelViewParameter
    ClipOverlay, // Parameter: the clicked ClipVM as ItemPtr
};

struct NavigationRequest {
    NavigationTarget Kind = NavigationTarget::None;
    QVariant Parameter;
};

// What a click on `item` in a list control of `control` kind opens:
//
// | item                 | grid                                   | list        |
// |----------------------|----------------------------------------|-------------|
// | GameVM               | the game page with the GameVM          | same        |
// | StreamVM             | the player on {broadcaster login, live}| same        |
// | VideoVM              | the player on {broadcaster login, not live, video id} | same |
// | HostingVM            | the player on {hoster login, live}     | same        |
// | ClipVM               | the clip overlay                       | nothing     |
// | UserVM               | the channel page of the login          | nothing     |
// | SearchChannelVM      | nothing | live: the player on {login, live}; offline: its channel page |
//
// Any other item, a null item and an item without its record open nothing.
NavigationRequest ItemNavigation(const ItemPtr& item, ItemsControlKind control);

// Carries the request out through the main page's content frame (the game and channel pages
// through the types the program registers in ShellPages). False when nothing was opened: no
// request, no frame, a page type not registered, or the clip overlay, which is no page (see
// OpenItem).
bool PerformNavigation(const NavigationRequest& request);

// What a click on `item` in a list control of `control` kind does: a page opens through the
// main frame, a clip plays in the main page's clip overlay (MainPage::ClipPlayer) until its
// request is answered. Nothing fails out of it: a page that cannot open is left alone, and a
// clip that cannot be loaded is told in the overlay.
QCoro::Task<> OpenItem(ItemPtr item, ItemsControlKind control);

} // namespace Corvane

Q_DECLARE_METATYPE(std::shared_ptr<Corvane::GameVM>)
