/*
 * Checks what the item view models work out from the data records they wrap: tag lines, flags,
 * thumbnail sizes, times, child items and participants. A view model shares its record with the
 * test, and the notification and whisper tests change the record after construction to show that
 * values are read at the time of the call. Changing a record announces nothing by itself there;
 * the test calls the view model's notify method and compares the property names it emits.
 */
#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/GroupList.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/NotificationVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/SectionVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/ThumbGrid.h"
#include "ViewModels/VideoVM.h"
#include "ViewModels/WhisperThreadVM.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using namespace CorvaneApi::Data;
using CorvaneApi::Json::Value;
using namespace CorvaneApi::GplData::Models;

// The names an item announces while `act` runs.
template <class Act>
QStringList Announced(ItemVM& item, Act act)
{
    QStringList names;
    // Names are kept in the order they are emitted, repeats included. The connection must end
    // before the return, because the lambda writes to a local list and the item lives on.
    auto connection = QObject::connect(&item, &ItemVM::PropertyChanged, [&names](const QString& name) { names << name; });
    act();
    QObject::disconnect(connection);
    return names;
}

TEST(ItemVMTest, TagLineHasOneHashForTheWholeList)
{
    // The hash stands once before the joined list and not before each tag, and it remains when
    // there are no tags. The same lists go through all four view models that show tags.
    const std::pair<QList<QString>, QString> cases[] = {
        { { "English", "Gaming" }, "#English, Gaming" },
        { { "a", "b", "c" }, "#a, b, c" },
        { {}, "#" },
    };
    for (const auto& [tags, expected] : cases) {
        auto stream = std::make_shared<TwitchStream>();
        stream->Tags = tags;
        auto video = std::make_shared<Video>();
        video->Tags = tags;
        auto hosting = std::make_shared<Hosting>();
        hosting->Tags = tags;
        auto game = std::make_shared<Game>();
        game->Tags = tags;
        EXPECT_EQ(StreamVM(stream).Tags(), expected);
        EXPECT_EQ(VideoVM(video).Tags(), expected);
        EXPECT_EQ(HostingVM(hosting).Tags(), expected);
        EXPECT_EQ(GameVM(game).Tags(), expected);
    }
}

TEST(ItemVMTest, ThumbnailsKeepTheirShape)
{
    // 320 wide gives 320 * 9 / 16 = 180. Box art keeps the proportion 188 to 250 exactly; a 3 to 4
    // shape would give about 250.67 and fail.
    EXPECT_DOUBLE_EQ(ThumbGrid::WideHeight(320), 180);
    EXPECT_DOUBLE_EQ(ThumbGrid::BoxArtHeight(188), 250);

    QWidget thumb;
    // The starting height of 10 is wrong on purpose, so the expected height can only come from the
    // handler, which works it out from the width.
    thumb.resize(320, 10);
    StreamVM().ThumbGrid_SizeChanged(&thumb);
    EXPECT_EQ(thumb.height(), 180);
    thumb.resize(188, 10);
    GameVM().ThumbGrid_SizeChanged(&thumb);
    EXPECT_EQ(thumb.height(), 250);
    // A null widget must be accepted; the call passes by returning.
    ClipVM().ThumbGrid_SizeChanged(nullptr);
}

TEST(ItemVMTest, ComputedFlagsOfGamesClipsAndSearchChannels)
{
    auto game = std::make_shared<Game>();
    EXPECT_FALSE(GameVM(game).HasDrop()) << "an empty campaign list shows no drop";
    // The campaign is an empty object, so its mere presence in the list is what counts.
    game->ActiveDropCampaigns.append(Value::object());
    EXPECT_TRUE(GameVM(game).HasDrop());

    auto clip = std::make_shared<Clip>();
    clip->Creator = "Mira";
    EXPECT_EQ(ClipVM(clip).CreatedBy(), "Created by Mira");
    EXPECT_FALSE(ClipVM(clip).HasGame()) << "an empty game name hides the game line";
    clip->Game = "Celeste";
    EXPECT_TRUE(ClipVM(clip).HasGame());

    struct Case {
        std::optional<QString> streamType;
        // A rerun does not count as live here, so no row sets both flags.
        bool withGame, live, rerun, hasGame;
    };
    const Case cases[] = {
        { std::nullopt, false, false, false, false },
        { QString("live"), false, true, false, false },
        { QString("live"), true, true, false, true },
        { QString("rerun"), true, false, true, true },
    };
    for (const auto& c : cases) {
        auto user = std::make_shared<UserNode>();
        if (c.streamType) {
            user->Stream = std::make_shared<StreamNode>();
            user->Stream->Type = *c.streamType;
            // The game node is left empty: for a search channel its presence decides HasGame,
            // while a clip goes by whether the game name has text.
            if (c.withGame)
                user->Stream->Game = std::make_shared<GameNode>();
        }
        const SearchChannelVM vm(user);
        SCOPED_TRACE(c.streamType.value_or("no stream").toStdString());
        EXPECT_EQ(vm.IsLive(), c.live);
        EXPECT_EQ(vm.IsRerun(), c.rerun);
        EXPECT_EQ(vm.HasGame(), c.hasGame);
    }
}

TEST(ItemVMTest, SectionItemsAreFreshViewModelsWithNullForUnknownKinds)
{
    auto section = std::make_shared<Section>();
    // One entry for each kind, ending with two that give no view model: a user, and the empty
    // alternative of the variant. Both must come out as null in their own places, so that
    // positions still match the section's items.
    section->Items = { ParsedNode(std::make_shared<Clip>()), ParsedNode(std::make_shared<Video>()),
                       ParsedNode(std::make_shared<Game>()), ParsedNode(std::make_shared<TwitchStream>()),
                       ParsedNode(std::make_shared<UserNode>()), ParsedNode(std::monostate()) };
    const SectionVM vm(section);
    const auto items = vm.Items();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<ClipVM>(items[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoVM>(items[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<GameVM>(items[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<StreamVM>(items[3]));
    EXPECT_EQ(items[4], nullptr);
    EXPECT_EQ(items[5], nullptr);
    // The first list is still held, so the new item cannot reuse the old address and the
    // comparison is reliable. Code that needs a stable item has to keep the list it got.
    EXPECT_NE(vm.Items()[0], items[0]) << "each read makes new view models";
}

TEST(ItemVMTest, FollowedFromTheUsersSelf)
{
    // Only a follower that is an object with something in it counts as followed. A missing or null
    // follower, an empty object and a plain string do not. The last row shows that the keys inside
    // do not matter.
    const std::pair<Value, bool> cases[] = {
        { Value(), false },
        { Value::object(), false },
        { Value{ { "follower", nullptr } }, false },
        { Value{ { "follower", Value::object() } }, false },
        { Value{ { "follower", "yes" } }, false },
        { Value{ { "follower", { { "followedAt", "2020-01-01T00:00:00Z" } } } }, true },
        { Value{ { "follower", { { "ff", true } } } }, true },
    };
    for (const auto& [self, followed] : cases) {
        auto friendNode = std::make_shared<CorvaneApi::GplData::FriendNode>();
        friendNode->Self = self;
        auto user = std::make_shared<UserNode>();
        user->Self = self;
        const FriendVM friendVM(friendNode);
        const FriendRequestVM request(user);
        EXPECT_EQ(friendVM.IsFollowed(), followed) << self.dump();
        EXPECT_EQ(friendVM.IsUnfollowed(), !followed) << self.dump();
        EXPECT_EQ(request.IsFollowed(), followed) << self.dump();
    }
    // With no friend state set, a request starts out as not yet a friend.
    FriendRequestVM request(std::make_shared<UserNode>());
    EXPECT_TRUE(request.NotFriend());
    request.IsFriend = true;
    EXPECT_FALSE(request.NotFriend());
}

TEST(ItemVMTest, NotificationShowsItsTimeThumbnailAndReadState)
{
    auto node = std::make_shared<NotiNode>();
    node->Body = "streamer is live";
    node->CreatedAt = QDateTime::fromString("2020-05-09T13:05:00Z", Qt::ISODate);
    NotificationVM vm(node);
    // Month comes first and the clock has twelve hours, so 13:05 shows as 01:05 PM.
    EXPECT_EQ(vm.Time(), "05/09/2020 01:05 PM");
    EXPECT_EQ(vm.Thumbnail(), NotificationVM::DefaultThumbnail) << "no thumbnail shows the logo";
    EXPECT_TRUE(vm.Unread());
    EXPECT_EQ(vm.Body(), "streamer is live");

    // In UTC this moment is 22:30 on the day before. The expected text keeps May 9 and 12:30 AM,
    // so converting to UTC would break it.
    node->CreatedAt = QDateTime::fromString("2020-05-09T00:30:00+02:00", Qt::ISODate);
    node->ThumbnailUrl = "https://static-cdn.example/s.png";
    node->IsRead = true;
    EXPECT_EQ(vm.Time(), "05/09/2020 12:30 AM") << "the time stays in the offset the service sent";
    EXPECT_EQ(vm.Thumbnail(), "https://static-cdn.example/s.png");
    EXPECT_FALSE(vm.Unread());

    // Only the read state and the body are announced, in this order; the time and the thumbnail
    // are not.
    EXPECT_EQ(Announced(vm, [&] { vm.NotifyChange(); }), (QStringList{ "Unread", "Body" }));
}

TEST(ItemVMTest, WhisperThreadShowsTheNewestMessageAndTheOtherParticipant)
{
    auto thread = std::make_shared<WhisperThread>();
    // The thread is still empty here: it has no participants and its Messages pointer is null. The
    // view model must answer with a null message and an empty participant.
    WhisperThreadVM vm(thread);
    EXPECT_FALSE(vm.HasUnreadMsg());
    EXPECT_EQ(vm.FontWeight(), QFont::Normal);
    EXPECT_EQ(vm.LastMessage(), nullptr);
    EXPECT_FALSE(vm.Participant("me").has_value());

    thread->UnreadMessagesCount = 2;
    thread->Participants = { Participant{ "1", {}, "Me", {}, "me", {} }, Participant{ "2", {}, "Delta", {}, "delta", {} } };
    auto newest = std::make_shared<ThreadMessage>();
    auto older = std::make_shared<ThreadMessage>();
    thread->Messages = std::make_shared<Messages>();
    // Edges run from newest to oldest, so the last message is the first element of the list and
    // not its end.
    thread->Messages->Edges = { MessageEdge{ "2", newest, {} }, MessageEdge{ "1", older, {} } };
    EXPECT_TRUE(vm.HasUnreadMsg());
    EXPECT_EQ(vm.FontWeight(), QFont::Bold);
    EXPECT_EQ(vm.LastMessage(), newest) << "the first edge is the newest message";
    // The argument is the reader's own login and the result is the other side, which is why the
    // call works in both directions.
    EXPECT_EQ(vm.Participant("me")->Login, "delta");
    EXPECT_EQ(vm.Participant("delta")->Login, "me");

    // The last name is "LastMsg", not the method's name LastMessage, so a listener has to compare
    // with that string.
    EXPECT_EQ(Announced(vm, [&] { vm.NotifyChanges(); }), (QStringList{ "HasUnreadMsg", "FontWeight", "LastMsg" }));
}

TEST(ItemVMTest, GroupListKeepsItsItemsInOrder)
{
    const ItemPtr first = std::make_shared<GameVM>();
    const ItemPtr second = std::make_shared<VideoVM>();
    GroupList group({ first, second });
    group.Title = "Games";
    EXPECT_EQ(group.Items, (QList<ItemPtr>{ first, second }));
    EXPECT_FALSE(group.HasThumbnail());
    // A null string counts as no thumbnail, the same as one that was never set.
    group.Thumbnail = QString();
    EXPECT_FALSE(group.HasThumbnail());
    group.Thumbnail = "https://static-cdn.example/g.png";
    EXPECT_TRUE(group.HasThumbnail());
}

} // namespace
