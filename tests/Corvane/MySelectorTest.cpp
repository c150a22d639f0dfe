/*
 * Checks which template the selector picks for an item, from its view model's class and, for
 * search results, from the node inside it. Suggestion() and Channel() build the two kinds whose
 * choice depends on that data, and a table pairs them and the plain view models with the expected
 * template or with none. A second test changes a channel's node between two calls, to show that
 * the choice follows the present data.
 */
#include "Selectors/MySelector.h"

#include "ViewModels/AddFriendVM.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/NotificationVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "ViewModels/WhisperThreadVM.h"

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::GplData::Content;
using CorvaneApi::GplData::SearchSuggestionNode;
using CorvaneApi::GplData::Models::StreamNode;
using CorvaneApi::GplData::Models::UserNode;

// Without a type the node gets no Content, which makes it the plain text suggestion. With one,
// only Typename is filled in, so the choice can rest on nothing else in the content.
ItemPtr Suggestion(std::optional<QString> contentType)
{
    auto node = std::make_shared<SearchSuggestionNode>();
    if (contentType) {
        node->Content = std::make_shared<Content>();
        node->Content->Typename = *contentType;
    }
    return std::make_shared<SearchSuggestionVM>(node);
}

// A null stream is what makes a channel offline. Any type given creates a Stream, and the table
// expects the live template for "rerun" as well as for "live".
ItemPtr Channel(std::optional<QString> streamType)
{
    auto user = std::make_shared<UserNode>();
    if (streamType) {
        user->Stream = std::make_shared<StreamNode>();
        user->Stream->Type = *streamType;
    }
    return std::make_shared<SearchChannelVM>(user);
}

TEST(MySelectorTest, PicksTheTemplateOfEachItemKind)
{
    struct Case {
        const char* name;
        ItemPtr item;
        // Empty where no template is to be picked, as for a null item or a suggestion of another
        // type.
        std::optional<ItemTemplate> expected;
    };
    const Case cases[] = {
        { "none", nullptr, std::nullopt },
        { "stream", std::make_shared<StreamVM>(), ItemTemplate::StreamTemplate },
        { "video", std::make_shared<VideoVM>(), ItemTemplate::VideoTemplate },
        { "game", std::make_shared<GameVM>(), ItemTemplate::GameTemplate },
        { "clip", std::make_shared<ClipVM>(), ItemTemplate::ClipTemplate },
        { "user", std::make_shared<UserVM>(), ItemTemplate::UserTemplate },
        { "hosting", std::make_shared<HostingVM>(), ItemTemplate::HostingTemplate },
        { "text suggestion", Suggestion(std::nullopt), ItemTemplate::SearchTextTemplate },
        { "category suggestion", Suggestion("SearchSuggestionCategory"), ItemTemplate::SearchCateTemplate },
        { "channel suggestion", Suggestion("SearchSuggestionChannel"), ItemTemplate::SearchChannelTemplate },
        { "suggestion of another type", Suggestion("SearchSuggestionTag"), std::nullopt },
        { "live channel", Channel("live"), ItemTemplate::LiveChannelTemplate },
        { "rerun channel", Channel("rerun"), ItemTemplate::LiveChannelTemplate },
        { "offline channel", Channel(std::nullopt), ItemTemplate::ChannelTemplate },
        { "friend", std::make_shared<FriendVM>(), ItemTemplate::FriendTemplate },
        { "friend request", std::make_shared<FriendRequestVM>(), ItemTemplate::FriendRequestTemplate },
        { "notification", std::make_shared<NotificationVM>(), std::nullopt },
        { "whisper thread", std::make_shared<WhisperThreadVM>(), std::nullopt },
        { "friend search row", std::make_shared<AddFriendVM>(), std::nullopt },
    };
    // EXPECT lets the loop go on after a mismatch, and the name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(MySelector::SelectTemplateCore(c.item), c.expected) << c.name;
}

TEST(MySelectorTest, ChoosesAgainWhenAChannelGoesOffline)
{
    const ItemPtr channel = Channel("live");
    EXPECT_EQ(MySelector::SelectTemplateCore(channel), ItemTemplate::LiveChannelTemplate);
    // Channel() makes a SearchChannelVM, so the static cast holds. The reset changes the node the
    // item itself keeps, so a choice remembered from the first call would fail below.
    std::static_pointer_cast<SearchChannelVM>(channel)->Data->Stream.reset();
    EXPECT_EQ(MySelector::SelectTemplateCore(channel), ItemTemplate::ChannelTemplate);
}

} // namespace
