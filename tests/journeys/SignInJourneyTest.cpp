/*
 * Checks that a sign-in outlasts a restart of the program, and that signing out clears what the
 * account had filled. The first test signs in through the dialog, quits and launches again without
 * signing in. The second starts signed in, waits until the account's widgets are on screen, and
 * looks at the same widgets after signing out.
 */
#include "Journey.h"

#include "MainPage.h"
#include "napis/Authentications.h"

#include "UserControls/AccountManagerUC.h"
#include "UserControls/NotificationUC.h"
#include "Views/PlayerView.h"
#include "Data/MyCollection.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

using CorvaneApi::napis::Authentications;

TEST_F(Journey, SignInWithEnterAndStartAgainSignedIn)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignInThroughPanel());
    const QString login = Corvane::MainPage::User->Login;
    EXPECT_EQ(login, QStringLiteral("viewer"));

    Quit();
    // With the service started anew, the second launch can only be signed in from what the program
    // itself stored.
    ASSERT_NO_FATAL_FAILURE(RestartServices());
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_TRUE(Authentications::IsAuthed()) << "the stored sign-in survived the restart";
    ASSERT_TRUE(Until([] { return Corvane::MainPage::User.has_value(); }));
    EXPECT_EQ(Corvane::MainPage::User->Login, login);
}

TEST_F(Journey, SignOutEmptiesEveryPanelOfTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(LaunchSignedIn());
    auto* followed = Find<QWidget>(QStringLiteral("FollowedPanel"));
    auto* friends = Find<QWidget>(QStringLiteral("FriendsPanel"));
    // Both lists must be seen first, or the check that they are hidden after signing out would
    // also pass for lists that never appeared.
    ASSERT_TRUE(Until([&] { return followed->isVisible() && friends->isVisible(); }));
    Click(Find<QToolButton>(QStringLiteral("NotiBtn")));
    auto* notifications = Find<Corvane::NotificationUC>();
    ASSERT_TRUE(Until([&] { return notifications->Items() && notifications->Items()->Count() > 0; }));
    // Hiding keeps the panel and its items alive, so the pointer can still be asked for them after
    // the sign-out.
    notifications->window()->hide();

    ClickRow(Find<QListWidget>(QStringLiteral("LiveChannelLV")), 0);
    ASSERT_NE(PlayerShowing(QStringLiteral("amberquill")), nullptr);
    auto* follow = Find<QToolButton>(QStringLiteral("FollowBtn"));
    auto* signInToChat = Find<QLabel>(QStringLiteral("SignInBorder"));
    ASSERT_TRUE(Until([&] { return follow->isVisible() && !signInToChat->isVisible(); }));

    ASSERT_NO_FATAL_FAILURE(SignOutThroughPanel());
    EXPECT_TRUE(Until([&] { return !followed->isVisible() && !friends->isVisible(); })) << "the side pane's account lists";
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("AuthBtns"))->isVisible()) << "the whisper and notification buttons";
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("UserLogoImg"))->isVisible());
    EXPECT_EQ(notifications->Items(), nullptr) << "the notifications are forgotten";
    EXPECT_FALSE(follow->isVisible());
    EXPECT_TRUE(signInToChat->isVisible());
    auto* panel = Find<Corvane::AccountManagerUC>();
    // isVisibleTo asks whether the child would show if the panel did, so the answer holds even
    // while the panel itself is closed.
    EXPECT_TRUE(panel->LogInPanel->isVisibleTo(panel));
    EXPECT_FALSE(panel->LogedInPanel->isVisibleTo(panel));
    EXPECT_TRUE(Find<Corvane::PlayerView>()->isVisible()) << "the channel stays on screen";
}

} // namespace
