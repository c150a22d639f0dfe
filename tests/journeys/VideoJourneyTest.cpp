/*
 * Opens a recorded video from a channel page while the live stream goes on in the mini player,
 * then checks the replayed chat and the end of the video. Both tests use the fixture's two steps
 * in a fixed order: the first leaves the channel page on screen, the second picks a video from it.
 * The tests then follow the change through the statics of MainPage and PlayerView.
 */
#include "Journey.h"

#include "Data/ChatItemsModel.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/TabMenu.h"
#include "Views/PlayerView.h"
#include "MainPage.h"
#include "UserControls/Players/PlayerUC.h"

#include "AdaptiveGridView.h"
#include "MediaPlayer.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

using Corvane::PlayerView;
using Corvane::PlayerVisibilityStates;

// Only entries that hold a chat message count, so other kinds of chat item cannot pass for
// replayed lines.
int chatLines(const Corvane::LiveChat* chat)
{
    int lines = 0;
    for (const Corvane::ChatItem& item : chat->msgs().Items())
        lines += std::holds_alternative<std::shared_ptr<Corvane::ChatMessageVM>>(item) ? 1 : 0;
    return lines;
}

class VideoJourney : public Journey {
protected:
    // A live channel from the side pane, then its channel page: the player goes on in the mini
    // player.
    void WatchThenOpenTheChannelPage(const QString& login)
    {
        // A failed ASSERT leaves only this helper, not the test, which is why the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        auto* recommended = Find<QListWidget>(QStringLiteral("RecmdChannelLV"));
        ASSERT_TRUE(Until([&] { return recommended && recommended->count() > 0; }));
        ClickRow(recommended, 0);
        ASSERT_NE(PlayerShowing(login), nullptr);
        ASSERT_TRUE(Until([] { return Corvane::MainPage::Player->Stream() != nullptr; })) << "the stream plays";
        Click(Find<QToolButton>(QStringLiteral("ChannelBtn")));
        ASSERT_TRUE(Until([] { return PlayerView::PlayerState == PlayerVisibilityStates::Minmized; }))
            << "the mini player";
        // The search starts at MinimizeGrid, so a label of the same name elsewhere in the player
        // is not picked up.
        auto* title = Corvane::MainPage::Player->findChild<QWidget*>(QStringLiteral("MinimizeGrid"))->findChild<QLabel*>(QStringLiteral("TitleTB"));
        EXPECT_EQ(title->text().toStdString(), "DuneSinger") << "the mini player names the channel by its display name";
    }

    // The channel page's videos tab, and its first video.
    void OpenFirstVideo()
    {
        auto* tabs = Find<Corvane::TabMenu>(QStringLiteral("TopHeader"));
        ASSERT_NE(tabs, nullptr);
        // Rows count from 0, so 1 is the second tab.
        ClickRow(tabs->findChild<QListView*>(), 1);
        auto* videos = Find<Corvane::ItemsGV>(QStringLiteral("VideosGV"));
        ASSERT_TRUE(Until([&] { return videos && videos->isVisible() && videos->GV()->model()
                                       && videos->GV()->model()->rowCount() > 0; }))
            << "the channel's videos";
        ClickRow(videos->GV(), 0);
    }
};

TEST_F(VideoJourney, AVideoOpenedWhileTheMiniPlayerPlaysReplaysItsChat)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(WatchThenOpenTheChannelPage(QStringLiteral("dunesinger")));
    ASSERT_NO_FATAL_FAILURE(OpenFirstVideo());

    PlayerView* page = nullptr;
    ASSERT_TRUE(Until([&] {
        // Read anew on each poll, because the page that shows the video may not exist yet when the
        // wait begins.
        page = PlayerView::Self;
        return page && page->isVisible() && page->Video() && PlayerView::PlayerState == PlayerVisibilityStates::Maximized;
    })) << "the video's player page";
    auto* chat = Find<Corvane::LiveChat>(QStringLiteral("ChatUC"));
    // The chat must have switched to replay before lines are counted, or messages left from a live
    // chat could satisfy the next check.
    ASSERT_TRUE(Until([&] { return chat->IsRechat(); }));
    EXPECT_TRUE(Until([&] { return chatLines(chat) > 0; })) << "replayed lines: " << chat->msgs().Count();
    EXPECT_FALSE(Find<QLabel>(QStringLiteral("LiveBadge"))->isVisible()) << "a recorded video is not live";
}

TEST_F(VideoJourney, AVideoThatEndsSaysSoAndPlaysAgain)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(WatchThenOpenTheChannelPage(QStringLiteral("dunesinger")));
    ASSERT_NO_FATAL_FAILURE(OpenFirstVideo());
    Platform::MediaPlayer* media = Corvane::MainPage::Player->MediaPlayer();
    // A set Video rules out the live stream that was playing before. A duration above 2 seconds
    // leaves room for the seek to the last second and for the replay check.
    ASSERT_TRUE(Until([&] {
        return Corvane::MainPage::Player->Video() && media->PlaybackState() == Platform::MediaPlaybackState::Playing
            && media->NaturalDuration().count() > 2;
    })) << "the video plays";
    EXPECT_FALSE(Corvane::MainPage::Player->IsEnded());

    // The viewer moves to the last second.
    media->SetPosition(media->NaturalDuration() - Platform::PlaybackSession::Seconds(1));
    auto* ended = Corvane::MainPage::Player->findChild<QWidget*>(QStringLiteral("EndedOverlay"));
    ASSERT_TRUE(Until([&] { return Corvane::MainPage::Player->IsEnded() && ended->isVisible(); })) << "no ended state";

    Click(ended->findChild<QPushButton*>(QStringLiteral("ReplayBtn")));
    // The position must lie more than 2 seconds before the end. In a video of 10 seconds the seek
    // went to 9, so a position below 8 can only come from starting over.
    EXPECT_TRUE(Until([&] {
        return !ended->isVisible() && media->PlaybackState() == Platform::MediaPlaybackState::Playing
            && media->Position().count() < media->NaturalDuration().count() - 2;
    })) << "plays again from the start";
}

} // namespace
