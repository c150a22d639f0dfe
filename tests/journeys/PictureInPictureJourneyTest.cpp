/*
 * Sends the player into the compact window and back, and compares the main window, page and chat
 * before and after. The widgets and geometries are noted while the player is maximized, one click
 * on the picture-in-picture button enters the mode and a second leaves it, and the last checks
 * hold the live widgets against the noted values. The same player widget moves between the
 * windows, so the pointers to it and its button serve throughout.
 */
#include "Journey.h"

#include "MainPage.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlayerUC.h"
#include "Views/PlayerView.h"

#include "ApplicationView.h"
#include "MediaPlayer.h"
#include "MediaPlayerElement.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

using Corvane::MainPage;
using Corvane::PlayerView;
using Corvane::PlayerVisibilityStates;

class PictureInPictureJourney : public Journey {};

TEST_F(PictureInPictureJourney, OnlyThePlayerGoesIntoTheCompactWindowAndEverythingComesBack)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    auto* recommended = Find<QListWidget>(QStringLiteral("RecmdChannelLV"));
    ASSERT_TRUE(Until([&] { return recommended && recommended->count() > 0; }));
    ClickRow(recommended, 0);
    PlayerView* page = PlayerShowing(QStringLiteral("dunesinger"));
    ASSERT_NE(page, nullptr);
    Corvane::PlayerUC* player = MainPage::Player;
    // The geometries noted below are the reference for the return, so the player must have its
    // stream and its maximized place before they are read.
    ASSERT_TRUE(Until([&] { return player->Stream() && PlayerView::PlayerState == PlayerVisibilityStates::Maximized
                                   && player->isVisible(); }));

    QWidget* mainWindow = Main()->window();
    auto* chat = Find<Corvane::LiveChat>(QStringLiteral("ChatUC"));
    ASSERT_NE(chat, nullptr);
    // The compact window becomes the player's parent, so the page's own container is kept here to
    // compare with after the return.
    QWidget* playerHome = player->parentWidget();
    const QRect windowBefore = mainWindow->geometry();
    const QRect playerBefore = player->geometry();
    const QRect chatBefore = chat->geometry();
    ASSERT_TRUE(chat->isVisible());

    auto* pip = player->findChild<QToolButton*>(QStringLiteral("PipButton"));
    ASSERT_NE(pip, nullptr);
    ASSERT_TRUE(pip->isVisible());
    Click(pip);
    auto& view = Platform::ApplicationView::GetForCurrentView();
    ASSERT_TRUE(Until([&] { return view.CompactWindow() && view.CompactWindow()->isVisible(); }))
        << "no compact window";
    // A QPointer turns null when its widget is destroyed, so the wait for the end can accept a
    // deleted window as well as a hidden one.
    QPointer<QWidget> compact = view.CompactWindow();
    EXPECT_TRUE(compact->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The size may exceed 480 by 270 by up to 20 pixels: a width of 500 passes, 501 does not.
    EXPECT_LE(compact->width(), 480 + 20);
    EXPECT_LE(compact->height(), 270 + 20);
    EXPECT_EQ(player->window(), compact.data()) << "the player is in the compact window";
    // Only direct children are listed, as a recursive search would also return the player's own
    // inner widgets.
    EXPECT_EQ(compact->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{player})
        << "the compact window holds the player only";
    EXPECT_EQ(player->findChild<Platform::MediaPlayerElement*>()->window(), compact.data());
    EXPECT_EQ(pip->window(), compact.data()) << "the controls go with the player";
    EXPECT_FALSE(compact->isAncestorOf(chat));
    EXPECT_FALSE(compact->isAncestorOf(page));
    EXPECT_FALSE(mainWindow->isVisible()) << "the main window, its page and chat wait hidden";
    EXPECT_FALSE(chat->IsActive());

    // The pointer comes over the small window first, which brings the controls back up if
    // they hid while the pointer rested.
    const QPointF over(compact->rect().center());
    QMouseEvent move(QEvent::MouseMove, over, over, compact->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    auto* controls = player->findChild<Corvane::CustomPlaybackControls*>();
    ASSERT_NE(controls, nullptr);
    QApplication::sendEvent(controls, &move);
    ASSERT_TRUE(Until([&] { return pip->isVisible(); }));
    Click(pip);
    // The window, the main window and the view mode are awaited together, so the checks below do
    // not read a layout that is still half way back.
    ASSERT_TRUE(Until([&] { return !view.CompactWindow() && (compact.isNull() || !compact->isVisible())
                                   && mainWindow->isVisible()
                                   && view.ViewMode() == Platform::ApplicationViewMode::Default; }))
        << "picture in picture does not end";
    EXPECT_EQ(player->parentWidget(), playerHome) << "the player is back in the page";
    EXPECT_EQ(player->window(), mainWindow);
    // A top-level window's geometry can settle some time after it is shown, so it is polled, and
    // the player's size after it.
    EXPECT_TRUE(Until([&] { return mainWindow->geometry() == windowBefore; })) << "the main window as it was";
    EXPECT_TRUE(Until([&] { return player->geometry() == playerBefore; })) << "the player where it was";
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(PlayerView::Self, page) << "the same page";
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->geometry(), chatBefore);
    EXPECT_TRUE(chat->IsActive());
    EXPECT_TRUE(Main()->findChild<QWidget*>(QStringLiteral("AppTitleBar"))->isVisible());
}

} // namespace
