/*
 * Runs the actions of list rows (follow, accept, unfriend, send, cancel, archive, delete) against
 * a fake GraphQL service and checks three things: the requests sent, the state the row shows
 * afterwards, and whether the row leaves its ItemList. Each action is a coroutine, run to its end
 * by the test or, for unfriend, watched while its dialog is answered. An answer must be set before
 * the action it belongs to. The fake records operations for the whole of a test, so later checks
 * also see earlier requests.
 */
#include "Config/AppConfig.h"
#include "Data/ItemList.h"
#include "FakeGqlService.h"
#include "TestEnvironment.h"
#include "ViewModels/AddFriendVM.h"
#include "ViewModels/FollowerSelf.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/NotificationVM.h"
#include "ViewModels/WhisperThreadVM.h"
#include "WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using Corvane::Shared::AppConfig;
using CorvaneApi::Json::Value;
using CorvaneFakes::FakeGqlService;
using CorvaneFakes::WaitUntil;
using nlohmann::ordered_json;

// Serialises as {"errors":[{"message":"forbidden"}]}, the form in which GraphQL reports a failed
// operation.
const ordered_json Refusal = { { "errors", { { { "message", "forbidden" } } } } };

// Gives the property names in the order they were announced, repeats included. The action has to
// finish inside act, because the connection is cut before returning; the handler writes to a local
// list and must not outlive it.
QStringList Announced(ItemVM& item, const std::function<void()>& act)
{
    QStringList names;
    auto connection =
        QObject::connect(&item, &ItemVM::PropertyChanged, [&names](const QString& name) { names << name; });
    act();
    QObject::disconnect(connection);
    return names;
}

// Lets a caller watch a task without blocking on it. The task is taken by value so that this
// coroutine keeps it alive while waiting; the flag must outlive the coroutine, and stays false if
// the task throws.
QCoro::Task<> MarkDone(QCoro::Task<> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

QMessageBox* ShownMessageBox()
{
    // The visibility check skips boxes that are already answered but not yet destroyed, which
    // matters when one test opens several dialogs in turn.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

class RowActionsTest : public ::testing::Test {
protected:
    // The fake is a member, so it is ready before this body runs and still exists when the
    // destructor clears the override. The override is global, and leaving it set would send later
    // tests to a server that is gone.
    RowActionsTest() { AppConfig::Override(fake.ConfigPatch()); }
    ~RowActionsTest() override { AppConfig::ClearOverride(); }

    // May be called again for the same operation within a test; the tests count on the latest
    // answer being the one used.
    void Answer(const QString& operation, bool accepted)
    {
        if (accepted)
            fake.AnswerFixture(operation);
        else
            fake.AnswerJson(operation, Refusal);
    }

    // The targetID of every request of the operation, in order.
    QStringList Targets(const QString& operation)
    {
        QStringList targets;
        for (const auto& op : fake.Router().Operations()) {
            if (CorvaneFakes::GraphQlRouter::OperationNameOf(op) == operation)
                targets << QString::fromStdString(op["variables"]["input"]["targetID"].get<std::string>());
        }
        return targets;
    }

    // Runs an unfriend action, answering its dialog with `answer`; gives the dialog's title.
    QString Unfriend(QCoro::Task<> action, const QString& answer)
    {
        bool done = false;
        // Kept in a local until the end, so the action stays alive while the dialog is open and
        // while the service answers.
        auto watched = MarkDone(std::move(action), &done);
        QMessageBox* box = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (box = ShownMessageBox()) != nullptr; }, 5000));
        if (!box)
            return {};
        // Read before the click, since the box may be gone once it is answered.
        const QString title = box->windowTitle();
        EXPECT_EQ(box->text(), "Are you sure?");
        for (QAbstractButton* button : box->buttons()) {
            // The label must match exactly. With no match nothing is clicked, and the wait below
            // fails after 5 seconds.
            if (button->text() == answer)
                button->click();
        }
        EXPECT_TRUE(WaitUntil([&] { return done; }, 5000));
        return title;
    }

    FakeGqlService fake{ CorvaneTest::FixturesDir("gql") };
};

// The id is a number here but text in Request below, so the two rows cover both ways an id reaches
// the service. The given self is the record's follow state, which the actions rewrite.
std::shared_ptr<FriendVM> Friend(Value self)
{
    auto node = std::make_shared<CorvaneApi::GplData::FriendNode>();
    node->Id = 12345;
    node->DisplayName = "Foxtrot";
    node->Self = std::move(self);
    return std::make_shared<FriendVM>(node);
}

std::shared_ptr<FriendRequestVM> Request(Value self = Value::object())
{
    auto node = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
    node->Id = "701";
    node->DisplayName = "Golf";
    node->Self = std::move(self);
    return std::make_shared<FriendRequestVM>(node);
}

const Value Followed = { { "follower", { { "followedAt", "2024-03-06T12:00:00Z" } } } };
const Value NotFollowed = { { "follower", nullptr } };

TEST_F(RowActionsTest, FollowAndUnfollowChangeTheTileOnlyWhenTheServiceAgrees)
{
    struct Case {
        bool follow, accepted;
    };
    for (const Case c : { Case{ true, true }, Case{ true, false }, Case{ false, true }, Case{ false, false } }) {
        SCOPED_TRACE(std::string(c.follow ? "follow" : "unfollow") + (c.accepted ? " accepted" : " refused"));
        const QString operation = c.follow ? "FollowButton_FollowUser" : "FollowButton_UnfollowUser";
        Answer(operation, c.accepted);
        // A refusal must leave the starting state, which is the opposite of the action: a refused
        // follow stays false, a refused unfollow stays true.
        const bool expected = c.accepted ? c.follow : !c.follow;

        auto friendVM = Friend(c.follow ? NotFollowed : Followed);
        const auto friendNames = Announced(*friendVM, [&] {
            CorvaneTest::Run(c.follow ? friendVM->FollowBtn_Click() : friendVM->UnfollowBtn_Click());
        });
        EXPECT_EQ(friendVM->IsFollowed(), expected);
        EXPECT_EQ(friendNames, (QStringList{ "IsFollowed", "IsUnfollowed" }))
            << "the tile re-reads its state either way";

        auto request = Request(c.follow ? NotFollowed : Followed);
        CorvaneTest::Run(c.follow ? request->FollowBtn_Click() : request->UnfollowBtn_Click());
        EXPECT_EQ(request->IsFollowed(), expected);

        // Operations pile up over the loop, so only the last two ids belong to this case. In the
        // second follow case the list holds four, and mid(2) leaves the friend's id followed by
        // the request's.
        EXPECT_EQ(Targets(operation).mid(Targets(operation).size() - 2), (QStringList{ "12345", "701" }))
            << "the friend's numeric id goes as decimal text, the request's id as it is";
    }
    // Checks what the actions write into the record itself. After an unfollow the follower is an
    // empty object, not null, so both forms have to read as not followed.
    auto friendVM = Friend(NotFollowed);
    Answer("FollowButton_FollowUser", true);
    CorvaneTest::Run(friendVM->FollowBtn_Click());
    EXPECT_EQ(friendVM->Data->Self["follower"], (Value{ { "ff", true } }));
    Answer("FollowButton_UnfollowUser", true);
    CorvaneTest::Run(friendVM->UnfollowBtn_Click());
    EXPECT_EQ(friendVM->Data->Self["follower"], Value::object());
}

TEST_F(RowActionsTest, AFollowThatSucceedsShowsEvenWithoutASelfFromTheService)
{
    Answer("FollowButton_FollowUser", true);
    // The record starts with no self at all, so the action has to create the structure that holds
    // the follow state rather than just change it.
    auto friendVM = Friend(Value());
    CorvaneTest::Run(friendVM->FollowBtn_Click());
    EXPECT_TRUE(friendVM->IsFollowed());
}

TEST_F(RowActionsTest, AnActionAnsweredAfterItsRowIsGoneTouchesNothingGone)
{
    Answer("FollowButton_FollowUser", true);
    Answer("FriendButton_AcceptFriendRequest", true);
    auto friendVM = Friend(NotFollowed);
    // Shares ownership of the record, so it can be inspected after the row is destroyed.
    const auto node = friendVM->Data;
    auto follow = friendVM->FollowBtn_Click();
    auto request = Request();
    auto accept = request->AcceptBtn_Click();
    // The rows go after their actions have started and before the event loop delivers the answers,
    // so each coroutine resumes without the test holding its row.
    friendVM.reset();
    request.reset();
    CorvaneTest::Run(std::move(follow));
    CorvaneTest::Run(std::move(accept));
    EXPECT_TRUE(FollowerSelf::IsFollowed(node->Self)) << "the record still learns what the service did";
}

TEST_F(RowActionsTest, AcceptAndDeclineSetTheFriendStateOnlyWhenTheServiceAgrees)
{
    struct Case {
        bool accept, accepted, before, after;
    };
    // An accepted action starts from the opposite state, so a missing change would show. A refused
    // one has equal before and after values.
    for (const Case c : { Case{ true, true, false, true }, Case{ true, false, false, false },
                          Case{ false, true, true, false }, Case{ false, false, true, true } }) {
        SCOPED_TRACE(std::string(c.accept ? "accept" : "decline") + (c.accepted ? " accepted" : " refused"));
        const QString operation = c.accept ? "FriendButton_AcceptFriendRequest" : "FriendButton_RejectFriendRequest";
        Answer(operation, c.accepted);
        auto request = Request();
        request->IsFriend = c.before;
        const auto names = Announced(*request, [&] {
            CorvaneTest::Run(c.accept ? request->AcceptBtn_Click() : request->DeclineBtn_Click());
        });
        EXPECT_EQ(request->IsFriend, c.after);
        EXPECT_EQ(request->NotFriend(), !c.after);
        // Both names are announced after a refusal too, so a bound view reads the state again in
        // either case.
        EXPECT_EQ(names, (QStringList{ "IsFriend", "NotFriend" }));
        EXPECT_EQ(Targets(operation).last(), "701");
    }
}

TEST_F(RowActionsTest, UnfriendAsksFirstAndTheRowLeavesItsListOnceTheServiceAgrees)
{
    Answer("FriendButton_UnfriendUser", true);
    auto friendVM = Friend(NotFollowed);
    auto request = Request();
    ItemList friends({ friendVM });
    ItemList requests({ request });

    // The same row is asked twice. "No" must leave it usable, with no request sent and the row
    // still listed, so that "Yes" can then remove it.
    EXPECT_EQ(Unfriend(friendVM->UnfriendBtn_Click(), "No"), "Unfriend Foxtrot");
    EXPECT_TRUE(Targets("FriendButton_UnfriendUser").isEmpty()) << "\"No\" asks the service nothing";
    EXPECT_EQ(friends.Count(), 1);

    EXPECT_EQ(Unfriend(friendVM->UnfriendBtn_Click(), "Yes"), "Unfriend Foxtrot");
    EXPECT_EQ(Targets("FriendButton_UnfriendUser"), QStringList{ "12345" });
    EXPECT_EQ(friends.Count(), 0);

    EXPECT_EQ(Unfriend(request->UnfriendBtn_Click(), "Yes"), "Unfriend Golf");
    EXPECT_EQ(requests.Count(), 0) << "a request row leaves the paged list the same way";

    ItemList only({ Friend(NotFollowed) });
    // A QPointer watches the row without owning it, so it turns null when the row is destroyed.
    const QPointer<ItemVM> listed = only.At(0).get();
    // The cast makes a temporary shared pointer that ends with this statement. From here the test
    // holds no reference of its own, unlike with the rows above.
    auto action = std::static_pointer_cast<FriendVM>(only.At(0))->UnfriendBtn_Click();
    Unfriend(std::move(action), "Yes");
    EXPECT_EQ(only.Count(), 0) << "a row the list alone holds leaves it too";
    // Waited for rather than checked at once, because the row may be released a little after the
    // action reports that it is done.
    EXPECT_TRUE(WaitUntil([&] { return listed.isNull(); }, 5000)) << "and is released afterwards";

    Answer("FriendButton_UnfriendUser", false);
    auto refused = Friend(NotFollowed);
    ItemList kept({ refused });
    Unfriend(refused->UnfriendBtn_Click(), "Yes");
    EXPECT_EQ(kept.Count(), 1) << "a refused unfriend leaves the row";
}

// Two states combine here. Whether a request was sent decides between the add and cancel sides;
// hover decides whether the button of that side shows. The send and cancel items follow the sent
// state alone, so they are right without hover.
TEST_F(RowActionsTest, AFriendSearchRowSwitchesBetweenSendAndCancel)
{
    auto hit = std::make_shared<CorvaneApi::GplData::Hit>();
    hit->ObjectId = "601";
    AddFriendVM row(hit);
    EXPECT_FALSE(row.AddBtnVisible());
    EXPECT_FALSE(row.RmvBtnVisible());
    EXPECT_TRUE(row.SendItemVisible());
    EXPECT_FALSE(row.CancelItemVisible());

    row.Grid_PointerEntered(false);
    EXPECT_FALSE(row.AddBtnVisible()) << "touch hover shows nothing";
    row.Grid_PointerEntered(true);
    EXPECT_TRUE(row.AddBtnVisible());
    EXPECT_FALSE(row.RmvBtnVisible());

    Answer("SearchFriendResult_CreateFriendRequest", false);
    CorvaneTest::Run(row.AddBtn_Click());
    EXPECT_FALSE(row.Sended()) << "a refused request changes nothing";
    // The pointer is still over the row, so the add button stays and the user can try again.
    EXPECT_TRUE(row.AddBtnVisible());

    Answer("SearchFriendResult_CreateFriendRequest", true);
    CorvaneTest::Run(row.AddBtn_Click());
    EXPECT_TRUE(row.Sended());
    EXPECT_FALSE(row.AddBtnVisible());
    EXPECT_TRUE(row.RmvBtnVisible());
    EXPECT_FALSE(row.SendItemVisible());
    EXPECT_TRUE(row.CancelItemVisible());
    // Two entries, because the refused attempt reached the service as well.
    EXPECT_EQ(Targets("SearchFriendResult_CreateFriendRequest"), (QStringList{ "601", "601" }));

    row.Grid_PointerExited(true);
    EXPECT_FALSE(row.AddBtnVisible());
    EXPECT_FALSE(row.RmvBtnVisible());
    row.Grid_PointerEntered(true);
    EXPECT_TRUE(row.RmvBtnVisible()) << "after sending, hover offers the cancel button";
    EXPECT_FALSE(row.AddBtnVisible());

    Answer("RecommendedFriend_CancelFriendRequest", true);
    // Cancelled while hovered, so the row goes straight back to the add button without the pointer
    // entering again.
    CorvaneTest::Run(row.RmvBtn_Click());
    EXPECT_FALSE(row.Sended());
    EXPECT_TRUE(row.AddBtnVisible());
    EXPECT_FALSE(row.RmvBtnVisible());
    EXPECT_TRUE(row.SendItemVisible());
    EXPECT_FALSE(row.CancelItemVisible());
}

TEST_F(RowActionsTest, AnArchivedThreadLeavesItsListAndADeletedNotificationWaitsForTheService)
{
    auto thread = std::make_shared<CorvaneApi::GplData::Models::WhisperThread>();
    thread->Id = "100_601";
    auto row = std::make_shared<WhisperThreadVM>(thread);
    ItemList threads({ row });
    // Refused first, on the same row: it must stay in the list and still accept the second
    // attempt, which removes it.
    Answer("Thread_ArchiveThread", false);
    CorvaneTest::Run(row->Archive_Click());
    EXPECT_EQ(threads.Count(), 1);
    Answer("Thread_ArchiveThread", true);
    CorvaneTest::Run(row->Archive_Click());
    EXPECT_EQ(threads.Count(), 0);

    auto node = std::make_shared<CorvaneApi::GplData::Models::NotiNode>();
    node->Id = "noti-2";
    auto notification = std::make_shared<NotificationVM>(node);
    ItemList notifications({ notification });
    fake.AnswerFixture("OnsiteNotifications_DeleteNotification");
    CorvaneTest::Run(notification->RemoveBtn_Click());
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(fake.Router().Operations().isEmpty());
    // Searches the whole request text for the id, so the check does not depend on which variable
    // carries it.
    EXPECT_NE(fake.Router().Operations().back().dump().find("noti-2"), std::string::npos);
    EXPECT_EQ(notifications.Count(), 1) << "the service's deletion event removes the row, not the click";
}

} // namespace
