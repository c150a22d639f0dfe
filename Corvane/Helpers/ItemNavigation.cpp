/*
 * Decides what a click on a list item opens and then opens it. ItemNavigation only maps the item
 * to a request, without touching the user interface; PerformNavigation carries page requests to
 * the main frame. OpenItem joins the two and sends clips to the overlay through OpenClip instead,
 * since the overlay is not a page. Page failures are swallowed, while clip failures are shown in
 * the overlay.
 */
#include "Helpers/ItemNavigation.h"

#include "Frame.h"
#include "MainPage.h"
#include "UserControls/Players/ClipPlayer.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "Views/ChannelViewParameter.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"

#include <QCoreApplication>
#include <QPointer>

namespace Corvane {

namespace {

// Live streams leave videoId empty; a recorded video passes its id with live set to false.
NavigationRequest Player(const QString& login, bool live, std::optional<QString> videoId = std::nullopt)
{
    return { NavigationTarget::PlayerView, QVariant::fromValue(PlayerViewParameter{ login, live, std::move(videoId) }) };
}

NavigationRequest Channel(const QString& login)
{
    return { NavigationTarget::ChannelView, QVariant::fromValue(ChannelViewParameter{ login }) };
}

QCoro::Task<> OpenClip(std::shared_ptr<CorvaneApi::Data::Clip> clip)
{
    // Held as a QPointer because the overlay can be destroyed while Show is suspended; the pointer
    // then becomes null and the handler below skips the message.
    QPointer<ClipPlayer> overlay = MainPage::ClipPlayer;
    if (!overlay || !clip)
        co_return;
    // A copy in the coroutine's own frame, so later changes to the shared record do not affect the
    // clip being loaded.
    const CorvaneApi::Data::Clip shown = *clip;
    try {
        co_await overlay->Show(shown);
    } catch (...) {
        if (overlay)
            overlay->ShowFailure(QCoreApplication::translate("ItemNavigation", "The clip could not be loaded."));
    }
}

} // namespace

NavigationRequest ItemNavigation(const ItemPtr& item, ItemsControlKind control)
{
    // Tested in this order; the first kind that matches decides.
    if (auto game = std::dynamic_pointer_cast<GameVM>(item))
        return game->Data ? NavigationRequest{ NavigationTarget::GameView, QVariant::fromValue(game) }
                          : NavigationRequest{};
    // Plain pointers are enough from here on, because only fields are copied into the request. The
    // game case above needs the shared pointer itself, since the page receives the GameVM.
    if (auto* stream = dynamic_cast<StreamVM*>(item.get()))
        return stream->Data ? Player(stream->Data->BroadcasterLogin, true) : NavigationRequest{};
    if (auto* video = dynamic_cast<VideoVM*>(item.get()))
        return video->Data ? Player(video->Data->BroadcasterLogin, false, video->Data->Id) : NavigationRequest{};
    if (auto* hosting = dynamic_cast<HostingVM*>(item.get()))
        return hosting->Data ? Player(hosting->Data->Hoster, true) : NavigationRequest{};
    if (auto* clip = dynamic_cast<ClipVM*>(item.get())) {
        // The item travels as ItemPtr, the type OpenItem reads back out of the QVariant; a
        // different type here would come out as null there.
        if (control == ItemsControlKind::Grid && clip->Data)
            return { NavigationTarget::ClipOverlay, QVariant::fromValue(item) };
        return {};
    }
    if (auto* user = dynamic_cast<UserVM*>(item.get()))
        return control == ItemsControlKind::Grid && user->Data ? Channel(user->Data->Login) : NavigationRequest{};
    if (auto* channel = dynamic_cast<SearchChannelVM*>(item.get())) {
        if (control != ItemsControlKind::List || !channel->Data)
            return {};
        // The presence of Stream is what marks the channel as live.
        return channel->Data->Stream ? Player(channel->Data->Login, true) : Channel(channel->Data->Login);
    }
    return {};
}

bool PerformNavigation(const NavigationRequest& request)
{
    // Null while there is no main page frame, in which case nothing can be opened.
    Platform::Frame* frame = MainPage::MFrame;
    if (!frame)
        return false;
    switch (request.Kind) {
    case NavigationTarget::PlayerView:
        return frame->Navigate<PlayerView>(request.Parameter);
    case NavigationTarget::GameView:
        return frame->Navigate(ShellPages::Game, request.Parameter);
    case NavigationTarget::ChannelView:
        return frame->Navigate(ShellPages::Channel, request.Parameter);
    // Listed without a default branch, so a compiler that warns about unhandled enumerators can
    // point out a new target missing here.
    case NavigationTarget::ClipOverlay:
    case NavigationTarget::None:
        break;
    }
    return false;
}

QCoro::Task<> OpenItem(ItemPtr item, ItemsControlKind control)
{
    // The coroutine takes the item by value, which keeps it alive while a clip is loading.
    const NavigationRequest request = ItemNavigation(item, control);
    if (request.Kind == NavigationTarget::ClipOverlay) {
        const auto clip = std::dynamic_pointer_cast<ClipVM>(request.Parameter.value<ItemPtr>());
        // A null result is passed on as it is; OpenClip returns at once for it.
        std::shared_ptr<CorvaneApi::Data::Clip> data = clip ? clip->Data : nullptr;
        co_await OpenClip(std::move(data));
        co_return;
    }
    // Covers navigation only; OpenClip has its own handler. The false result of PerformNavigation
    // is ignored as well, so an item that opens nothing does so silently.
    try {
        PerformNavigation(request);
    } catch (...) {
        // A page that fails to open leaves the list as it was.
    }
}

} // namespace Corvane
