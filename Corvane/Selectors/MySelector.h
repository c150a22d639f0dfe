#pragma once

#include "ViewModels/ItemVM.h"

#include <optional>

namespace Corvane {

// The item templates of the item grids and lists (and of the search box's suggestions).
enum class ItemTemplate {
    StreamTemplate,
    HostingTemplate,
    VideoTemplate,
    GameTemplate,
    ClipTemplate,
    UserTemplate,
    SearchTextTemplate,
    SearchCateTemplate,
    SearchChannelTemplate,
    LiveChannelTemplate,
    ChannelTemplate,
    FriendTemplate,
    FriendRequestTemplate,
};

// Picks the template of a list entry from the kind of its view model (list entries are
// ItemPtr, see ItemVM.h). The choice is made afresh on every call, so a search channel whose
// stream ended gets the offline template the next time.
namespace MySelector {

// The template for the item, or nullopt: a null item, a search suggestion whose content is of
// an unknown type, and any kind without a template (notifications, whisper threads, friend
// search rows, discover shelves) get none.
std::optional<ItemTemplate> SelectTemplateCore(const ItemPtr& item);

} // namespace MySelector

} // namespace Corvane
