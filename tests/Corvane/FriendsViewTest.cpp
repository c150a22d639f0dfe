/*
 * Tests the friends page: its two lists, the actions on their rows, and the friend search with its
 * popup. The page runs in a shown frame against a fake service that records operations and can
 * refuse them or hold their replies. Each visit loads the friends and then the friend requests, so
 * tests wait for the second list before they touch either. Several tests release a held reply
 * late, after a newer search or a sign-out, and check that it changes nothing.
 */
#include "SocialService.h"

#include "Data/ItemList.h"
#include "Frame.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/SearchBox.h"
#include "UserControls/SearchFriendsUC.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "Views/ChannelView.h"
#include "Views/FriendsView.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Corvane::FriendsView;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

template <class VM>
std::shared_ptr<VM> RowOf(Corvane::ItemsGV* grid, int row)
{
    // Returns null when the row holds another type, which callers test for. The grid must already
    // have a source.
    return std::dynamic_pointer_cast<VM>(grid->ItemsSource()->index(row, 0).data(Qt::UserRole).value<Corvane::ItemPtr>());
}

json Hits(const QString& text)
{
    // The login repeats the searched text, "fast" giving "fast-found", so a row shows which search
    // it came from and whether blanks were sent along.
    const std::string login = text.toStdString() + "-found";
    // The outer extra braces make "results" an array of one object, and the inner ones do the same
    // for "hits".
    return { { "results", { { { "hits", { { { "objectID", "801" }, { "login", login }, { "profile_image", "" } } } } } } } };
}

class FriendsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.resize(900, 700);
        frame.show();
        service.Fixture("Friends");
        service.Fixture("FriendRequests");
        service.searchAnswer = Hits;
    }

    FriendsView* Open()
    {
        frame.Navigate<FriendsView>();
        return qobject_cast<FriendsView*>(frame.Content());
    }

    bool Loaded(FriendsView* page)
    {
        // Waits for the requests list alone, though callers go on to read the friends list as
        // well. This relies on the page filling the friends list no later than the requests.
        return WaitUntil([&] { return page->FriendRequestsGV->ItemsSource() != nullptr; }, 5000);
    }

    QStringList Found(Corvane::SearchFriendsUC* search)
    {
        QStringList logins;
        for (const auto& row : search->Results())
            logins << row->Data->Login;
        return logins;
    }

    // Comes before the frame so that it is destroyed after the page that uses it.
    SocialService service;
    Platform::Frame frame;
};

TEST_F(FriendsViewTest, EveryVisitLoadsBothListsAndEmptyListsSaySo)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    FriendsView* page = Open();
    ASSERT_TRUE(Loaded(page));
    EXPECT_EQ(page->FriendsGV->ItemsSource()->rowCount(), 2) << "the friend edge without a user is left out";
    EXPECT_GT(page->FriendRequestsGV->ItemsSource()->rowCount(), 0);
    EXPECT_FALSE(page->NoFTB->isVisible());
    EXPECT_FALSE(page->NoFRTB->isVisible());

    const json none = { { "data", { { "currentUser", { { "id", "100" }, { "friends", { { "edges", json::array() } } } } } } } };
    service.Answer("Friends", none);
    service.Answer("FriendRequests",
                   { { "data", { { "currentUser", { { "id", "100" }, { "incomingFriendRequests", { { "edges", json::array() } } } } } } } });
    // The pointer is taken anew, as a second visit need not return the same page object.
    page = Open();
    ASSERT_TRUE(WaitUntil([&] { return page->NoFRTB->isVisible(); }, 5000));
    EXPECT_TRUE(page->NoFTB->isVisible());
    EXPECT_EQ(service.Count("Friends"), 2);
    EXPECT_EQ(service.FirstPages("FriendRequests"), 2);
}

TEST_F(FriendsViewTest, RowActionsKeepWhatTheServiceConfirmed)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    service.Fixture("FriendButton_AcceptFriendRequest");
    service.Refuse("FollowButton_UnfollowUser");
    FriendsView* page = Open();
    ASSERT_TRUE(Loaded(page));

    // The first request in the fixture must be an incoming one that is still open to accept.
    auto request = RowOf<Corvane::FriendRequestVM>(page->FriendRequestsGV, 0);
    ASSERT_TRUE(request);
    CorvaneTest::Run(request->AcceptBtn_Click());
    EXPECT_TRUE(request->IsFriend);
    EXPECT_EQ(service.Operations("FriendButton_AcceptFriendRequest").at(0).at("variables").at("input").at("targetID"),
              request->Data->Id.toStdString());

    auto friendRow = RowOf<Corvane::FriendVM>(page->FriendsGV, 0);
    // The fixture's first friend has to be followed at the start, otherwise the refused unfollow
    // below would prove nothing.
    ASSERT_TRUE(friendRow && friendRow->IsFollowed());
    // isHidden() looks at the label's own flag and not at its parents, so the result does not
    // depend on whether the page is on screen.
    EXPECT_TRUE(page->StatusTB->isHidden());
    CorvaneTest::Run(friendRow->UnfollowBtn_Click());
    EXPECT_TRUE(friendRow->IsFollowed()) << "a refused unfollow leaves the tile as it was";
    EXPECT_FALSE(page->StatusTB->isHidden()) << "and the page says so";
    EXPECT_EQ(page->StatusTB->text(), "The unfollow was refused.");
}

TEST_F(FriendsViewTest, AccountChangeEmptiesThePage)
{
    service.bench.StoreToken(QStringLiteral("first-token"));
    FriendsView* page = Open();
    ASSERT_TRUE(Loaded(page));
    page->SearchFriends->SB->SetText(QStringLiteral("ann"));
    ASSERT_TRUE(WaitUntil([&] { return page->SearchFriends->Results().size() == 1; }, 5000));

    // Holds the second viewer's friends reply, so that lists found empty below were emptied by the
    // change of account itself and not by a new answer.
    service.hold = [](const QString& name, const json&) { return name == "Friends"; };
    service.SignIn(QStringLiteral("second-token"));
    EXPECT_EQ(page->FriendsGV->ItemsSource(), nullptr);
    EXPECT_EQ(page->FriendRequestsGV->ItemsSource(), nullptr);
    EXPECT_TRUE(page->SearchFriends->Results().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));

    // The order matters: the sign-out comes while the reply is still held, and only then is the
    // reply let go.
    service.hold = nullptr;
    service.SignOut();
    service.ReleaseHeld();
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(page->FriendsGV->ItemsSource(), nullptr) << "the reply that came after the sign-out is dropped";
    // The one request belongs to the first viewer. The second load was still waiting for its
    // friends, and a dropped reply must not lead on to the requests.
    EXPECT_EQ(service.FirstPages("FriendRequests"), 1);
}

TEST_F(FriendsViewTest, FriendSearchShowsTheLatestTextOnlyAndSkipsBlankText)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    FriendsView* page = Open();
    Corvane::SearchFriendsUC* search = page->SearchFriends;
    // Holds the first search alone, so the second can overtake it.
    service.holdSearch = [](const QString& text) { return text == "slow"; };

    search->SB->SetText(QStringLiteral("slow"));
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));
    // The blanks must be trimmed before sending, or the found login would contain them.
    search->SB->SetText(QStringLiteral(" fast "));
    ASSERT_TRUE(WaitUntil([&] { return Found(search) == QStringList{ "fast-found" }; }, 5000));
    EXPECT_TRUE(search->SuggestionsPopup->isVisible());
    EXPECT_EQ(search->Row(0)->findChild<QLabel*>("LoginTB")->text(), "fast-found");
    service.ReleaseHeld();
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Found(search), QStringList{ "fast-found" }) << "the older text's late answer was dropped";

    search->SB->SetText(QStringLiteral("   "));
    // Long enough for a search started with a delay to reach the service, so the unchanged record
    // below means something.
    WaitUntil([] { return false; }, 400);
    EXPECT_EQ(service.searches, (QStringList{ "slow", "fast" })) << "a blank text is not searched";
    EXPECT_FALSE(search->SuggestionsPopup->isVisible());

    search->SB->SetText(QStringLiteral("ann"));
    ASSERT_TRUE(WaitUntil([&] { return search->SuggestionsPopup->isVisible(); }, 5000));
    // A QPointer turns null when its object is deleted. The test can thus tell a hidden popup from
    // a destroyed one without touching freed memory.
    const QPointer<QFrame> popup = search->SuggestionsPopup;
    frame.Navigate<Corvane::ChannelView>();
    ASSERT_TRUE(popup) << "the page left goes later";
    EXPECT_FALSE(popup->isVisible()) << "the list does not stay over the next page";
}

TEST_F(FriendsViewTest, FriendRequestFromASearchRowAndARefusalThatSaysSo)
{
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    service.Fixture("SearchFriendResult_CreateFriendRequest");
    service.Refuse("RecommendedFriend_CancelFriendRequest");
    FriendsView* page = Open();
    Corvane::SearchFriendsUC* search = page->SearchFriends;
    search->SB->SetText(QStringLiteral("ann"));
    ASSERT_TRUE(WaitUntil([&] { return search->Results().size() == 1; }, 5000));
    const auto row = search->Results().at(0);

    CorvaneTest::Run(search->Send(row));
    EXPECT_TRUE(row->Sended());
    // 801 is the id that Hits gives its single result.
    EXPECT_EQ(service.Operations("SearchFriendResult_CreateFriendRequest").at(0).at("variables").at("input").at("targetID"), "801");
    EXPECT_FALSE(search->StatusTB->isVisible());

    // The withdrawal is refused, so the row must keep the state the service last confirmed, and
    // the message must name the person concerned.
    CorvaneTest::Run(search->Cancel(row));
    EXPECT_TRUE(row->Sended()) << "the refused withdrawal leaves the request sent";
    EXPECT_TRUE(search->StatusTB->isVisible());
    EXPECT_TRUE(search->StatusTB->text().contains("ann-found"));
}

} // namespace
