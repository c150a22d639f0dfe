/*
 * Finds the template of a list entry by trying its view model against one class after another; the
 * first match decides. Search suggestions and search channels need a further look at their data,
 * the former in SuggestionTemplate. Nothing is stored between calls, and an entry that matches no
 * class gets no template.
 */
#include "Selectors/MySelector.h"

#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"

namespace Corvane::MySelector {

namespace {

std::optional<ItemTemplate> SuggestionTemplate(const SearchSuggestionVM& suggestion)
{
    // A suggestion without content is a plain search text, which the search box also submits as a
    // text search.
    if (!suggestion.Data || !suggestion.Data->Content)
        return ItemTemplate::SearchTextTemplate;
    const QString& type = suggestion.Data->Content->Typename;
    if (type == QLatin1String("SearchSuggestionCategory"))
        return ItemTemplate::SearchCateTemplate;
    if (type == QLatin1String("SearchSuggestionChannel"))
        return ItemTemplate::SearchChannelTemplate;
    return std::nullopt;
}

} // namespace

std::optional<ItemTemplate> SelectTemplateCore(const ItemPtr& item)
{
    ItemVM* vm = item.get();
    if (!vm)
        return std::nullopt;
    // dynamic_cast also accepts derived classes, so a view model that derives from another one
    // listed here has to be tested before its base.
    if (dynamic_cast<StreamVM*>(vm))
        return ItemTemplate::StreamTemplate;
    if (dynamic_cast<VideoVM*>(vm))
        return ItemTemplate::VideoTemplate;
    if (dynamic_cast<GameVM*>(vm))
        return ItemTemplate::GameTemplate;
    if (dynamic_cast<ClipVM*>(vm))
        return ItemTemplate::ClipTemplate;
    if (dynamic_cast<UserVM*>(vm))
        return ItemTemplate::UserTemplate;
    if (dynamic_cast<HostingVM*>(vm))
        return ItemTemplate::HostingTemplate;
    if (auto* suggestion = dynamic_cast<SearchSuggestionVM*>(vm))
        return SuggestionTemplate(*suggestion);
    // A channel counts as live when its data holds a stream; missing data gives the offline
    // template, not nullopt.
    if (auto* channel = dynamic_cast<SearchChannelVM*>(vm))
        return channel->Data && channel->Data->Stream ? ItemTemplate::LiveChannelTemplate
                                                      : ItemTemplate::ChannelTemplate;
    if (dynamic_cast<FriendVM*>(vm))
        return ItemTemplate::FriendTemplate;
    if (dynamic_cast<FriendRequestVM*>(vm))
        return ItemTemplate::FriendRequestTemplate;
    return std::nullopt;
}

} // namespace Corvane::MySelector
