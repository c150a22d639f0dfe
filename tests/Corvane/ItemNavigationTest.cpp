#include "Helpers/ItemNavigation.h"

#include "Frame.h"
#include "MainPage.h"
#include "Page.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "Views/ChannelViewParameter.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Corvane;
using CorvaneApi::GplData::Models::StreamNode;
using CorvaneApi::GplData::Models::UserNode;

ItemPtr Stream()
{
    auto data = std::make_shared<CorvaneApi::Data::TwitchStream>();
    data->BroadcasterLogin = "streamer";
    data->IsRerun = true; // a rerun still opens the channel live
    return std::make_shared<StreamVM>(data);
}

ItemPtr Video()
{
    auto data = std::make_shared<CorvaneApi::Data::Video>();
    data->BroadcasterLogin = "maker";
    data->Id = "v123";
    return std::make_shared<VideoVM>(data);
}

// The two logins differ so that the table can tell which one is used: it expects "host", the
// hoster.
ItemPtr Hosting()
{
    auto data = std::make_shared<CorvaneApi::Data::Hosting>();
    data->BroadcasterNameId = "hosted";
    data->Hoster = "host";
    return std::make_shared<HostingVM>(data);
}

ItemPtr Game()
{
    auto data = std::make_shared<CorvaneApi::Data::Game>();
    data->Name = "Chess";
    return std::make_shared<GameVM>(data);
}

// An empty record is enough, because the clip cases compare the item itself and none of its
// fields.
ItemPtr Clip()
{
    return std::make_shared<ClipVM>(std::make_shared<CorvaneApi::Data::Clip>());
}

ItemPtr User()
{
    auto data = std::make_shared<UserNode>();
    data->Login = "someone";
    return std::make_shared<UserVM>(data);
}

// Without a stream type the user has no Stream at all, which is how an offline channel looks. With
// one, the type tells live from rerun.
ItemPtr SearchChannel(std::optional<QString> streamType)
{
    auto data = std::make_shared<UserNode>();
    data->Login = "found";
    if (streamType) {
        data->Stream = std::make_shared<StreamNode>();
        data->Stream->Type = *streamType;
    }
    return std::make_shared<SearchChannelVM>(data);
}

// The constructor's defaults let a table row name only what matters to its target, as in {
// K::GameView }. Fields that a target does not use are not compared.
struct Expect {
    Expect(NavigationTarget kind, QString login = {}, bool live = false, std::optional<QString> videoId = {})
        : kind(kind), login(std::move(login)), live(live), videoId(std::move(videoId))
    {
    }
    NavigationTarget kind;
    QString login; // PlayerView and ChannelView
    bool live;     // PlayerView
    // Compared for every PlayerView case, so an empty value demands that the request carry no
    // video id, as for live channels.
    std::optional<QString> videoId;
};

struct Case {
    const char* name;
    // A factory and not an item, so each view model is made when its test runs and not while the
    // table is being built.
    std::function<ItemPtr()> item;
    ItemsControlKind control;
    Expect expect;
};

using K = NavigationTarget;
constexpr auto Grid = ItemsControlKind::Grid;
constexpr auto List = ItemsControlKind::List;

class ItemClickTable : public ::testing::TestWithParam<Case> {};

TEST_P(ItemClickTable, MapsTheItemToItsPage)
{
    const Case& c = GetParam();
    const ItemPtr item = c.item();
    const NavigationRequest request = ItemNavigation(item, c.control);
    // Stops on a wrong kind, because the kind decides which type the parameter is read as below.
    ASSERT_EQ(request.Kind, c.expect.kind);
    switch (c.expect.kind) {
    case K::PlayerView: {
        // Checked first because value() gives a default-constructed parameter when the type does
        // not fit, and the mismatches that followed would hide the real cause.
        ASSERT_TRUE(request.Parameter.canConvert<PlayerViewParameter>());
        const auto parameter = request.Parameter.value<PlayerViewParameter>();
        EXPECT_EQ(parameter.Login, c.expect.login);
        EXPECT_EQ(parameter.IsLive, c.expect.live);
        EXPECT_EQ(parameter.VideoId, c.expect.videoId);
        break;
    }
    case K::ChannelView:
        ASSERT_TRUE(request.Parameter.canConvert<ChannelViewParameter>());
        EXPECT_EQ(request.Parameter.value<ChannelViewParameter>().Login, c.expect.login);
        break;
    case K::GameView:
        // The category itself, so the page need not look it up again.
        EXPECT_EQ(request.Parameter.value<std::shared_ptr<GameVM>>(), item);
        break;
    case K::ClipOverlay:
        EXPECT_EQ(request.Parameter.value<ItemPtr>(), item);
        break;
    // A request that leads nowhere must not carry a parameter either.
    case K::None:
        EXPECT_FALSE(request.Parameter.isValid());
        break;
    }
}

// Games, streams, videos and hostings open the same page from both controls. Clips and users react
// only in a grid, and search channels only in a list. The last four rows give None for a null
// item, a kind with no page, and view models made without a record. googletest builds the test
// names from the case names, so these must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ItemClickTable,
    ::testing::Values(
        Case{ "grid_game", Game, Grid, { K::GameView } },
        Case{ "list_game", Game, List, { K::GameView } },
        Case{ "grid_stream", Stream, Grid, { K::PlayerView, "streamer", true } },
        Case{ "list_stream", Stream, List, { K::PlayerView, "streamer", true } },
        Case{ "grid_video", Video, Grid, { K::PlayerView, "maker", false, "v123" } },
        Case{ "list_video", Video, List, { K::PlayerView, "maker", false, "v123" } },
        Case{ "grid_hosting_plays_the_hoster", Hosting, Grid, { K::PlayerView, "host", true } },
        Case{ "list_hosting_plays_the_hoster", Hosting, List, { K::PlayerView, "host", true } },
        Case{ "grid_clip", Clip, Grid, { K::ClipOverlay } },
        Case{ "list_clip_nothing", Clip, List, { K::None } },
        Case{ "grid_user", User, Grid, { K::ChannelView, "someone" } },
        Case{ "list_user_nothing", User, List, { K::None } },
        Case{ "grid_search_channel_nothing", [] { return SearchChannel(QStringLiteral("live")); }, Grid, { K::None } },
        Case{ "list_live_search_channel", [] { return SearchChannel(QStringLiteral("live")); }, List,
              { K::PlayerView, "found", true } },
        Case{ "list_rerun_search_channel_plays_too", [] { return SearchChannel(QStringLiteral("rerun")); }, List,
              { K::PlayerView, "found", true } },
        Case{ "list_offline_search_channel", [] { return SearchChannel(std::nullopt); }, List,
              { K::ChannelView, "found" } },
        Case{ "null_item", [] { return ItemPtr(); }, Grid, { K::None } },
        Case{ "other_kind", [] { return ItemPtr(std::make_shared<FriendVM>()); }, Grid, { K::None } },
        Case{ "stream_without_its_record", [] { return ItemPtr(std::make_shared<StreamVM>()); }, Grid, { K::None } },
        Case{ "game_without_its_record", [] { return ItemPtr(std::make_shared<GameVM>()); }, List, { K::None } }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Carrying the request out ----------------------------------------------------------------

class StandInChannelPage : public Platform::Page {
    Q_OBJECT
public:
    // Static because the test navigates by page type and has no page instance to ask. The value
    // outlives a test, so it means something only after a navigation to this page.
    static inline QVariant Arrived;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override { Arrived = e.Parameter; }
};

// A class of its own, not one shared with the channel page, so that the frame's page type shows
// which of the two was opened. Q_OBJECT in a .cpp file also needs the moc include at the end of
// the file.
class StandInGamePage : public Platform::Page {
    Q_OBJECT
public:
    static inline QVariant Arrived;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override { Arrived = e.Parameter; }
};

// googletest builds a new fixture for each test, so each starts with a fresh frame and an empty
// back stack.
class PerformNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainPage::MFrame = &frame;
        ShellPages::Channel = Platform::PageType::Of<StandInChannelPage>();
        ShellPages::Game = Platform::PageType::Of<StandInGamePage>();
    }
    void TearDown() override
    {
        MainPage::MFrame = nullptr;
        ShellPages::Channel = {};
        ShellPages::Game = {};
    }

    Platform::Frame frame;
};

TEST_F(PerformNavigationTest, OpensEachPageThroughTheMainFrame)
{
    ASSERT_TRUE(PerformNavigation(ItemNavigation(Video(), Grid)));
    ASSERT_TRUE(frame.SourcePageType().Is<PlayerView>());
    EXPECT_EQ(frame.CurrentParameter().value<PlayerViewParameter>().VideoId, std::optional<QString>("v123"));

    ASSERT_TRUE(PerformNavigation(ItemNavigation(SearchChannel(std::nullopt), List)));
    EXPECT_TRUE(frame.SourcePageType().Is<StandInChannelPage>());
    EXPECT_EQ(StandInChannelPage::Arrived.value<ChannelViewParameter>().Login, "found");

    const ItemPtr game = Game();
    ASSERT_TRUE(PerformNavigation(ItemNavigation(game, Grid)));
    EXPECT_TRUE(frame.SourcePageType().Is<StandInGamePage>());
    EXPECT_EQ(StandInGamePage::Arrived.value<std::shared_ptr<GameVM>>(), game);
    // Three pages were opened: the game page is current, and the player and channel pages lie
    // behind it.
    EXPECT_EQ(frame.BackStackDepth(), 2);
}

TEST_F(PerformNavigationTest, DoesNothingWhereNothingCanOpen)
{
    EXPECT_FALSE(PerformNavigation(ItemNavigation(Clip(), Grid))); // the clip overlay is no page
    EXPECT_FALSE(PerformNavigation(ItemNavigation(User(), List)));
    // Now the request itself is valid, since a user in a grid asks for the channel page, but no
    // page type is registered to open.
    ShellPages::Channel = {};
    EXPECT_FALSE(PerformNavigation(ItemNavigation(User(), Grid)));
    // The three refusals above must have left the frame without any page.
    EXPECT_FALSE(frame.SourcePageType().IsValid());

    // A stream would open the player, so here only the missing frame can make the call fail.
    MainPage::MFrame = nullptr;
    EXPECT_FALSE(PerformNavigation(ItemNavigation(Stream(), Grid)));
}

} // namespace

#include "ItemNavigationTest.moc"
