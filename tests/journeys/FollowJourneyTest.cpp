/*
 * Follows and unfollows a channel through the player page and checks that the button and the side
 * pane agree. The test starts signed in, first opens a channel that is already followed, then one
 * that is not, and clicks the button twice to end where it began. The button is expected to change
 * at once, while the side pane is given time to catch up.
 */
#include "Journey.h"

#include "MainPage.h"
#include "Views/PlayerView.h"

#include <QListWidget>
#include <QToolButton>

namespace {

// Rows hold several lines with the channel name first. Matching the name together with its line
// break keeps "Amber" from matching a row for "AmberQuill".
bool listed(QListWidget* list, const QString& name)
{
    for (const QString& text : Journey::RowTexts(list)) {
        if (text.startsWith(name + QLatin1Char('\n')))
            return true;
    }
    return false;
}

class FollowJourney : public Journey {};

TEST_F(FollowJourney, AFollowShowsOnTheButtonAndInTheSidePane)
{
    ASSERT_NO_FATAL_FAILURE(LaunchSignedIn());
    auto* followed = Find<QListWidget>(QStringLiteral("LiveChannelLV"));
    ASSERT_TRUE(Until([&] { return listed(followed, QStringLiteral("AmberQuill")); }))
        << "the followed live channels are listed: " << RowTexts(followed).join(u'|').toStdString();
    // DuneSinger must be absent at the start, otherwise finding it after the click would prove
    // nothing.
    EXPECT_FALSE(listed(followed, QStringLiteral("DuneSinger")));
    EXPECT_TRUE(RowTexts(followed).first().endsWith(QStringLiteral(" · 18,420")))
        << "counts read as everywhere else: " << RowTexts(followed).first().toStdString();

    // A followed channel says so on its button.
    ClickRow(followed, 0);
    ASSERT_NE(PlayerShowing(QStringLiteral("amberquill")), nullptr);
    auto* follow = Find<QToolButton>(QStringLiteral("FollowBtn"));
    // The same button serves both channels, so the test waits until its checked state fits the
    // channel now shown before reading the text.
    ASSERT_TRUE(Until([&] { return follow->isVisible() && follow->isChecked(); }));
    EXPECT_EQ(follow->text().toStdString(), "Unfollow");

    // A recommended channel that is not followed yet.
    auto* recommended = Find<QListWidget>(QStringLiteral("RecmdChannelLV"));
    ASSERT_TRUE(listed(recommended, QStringLiteral("DuneSinger")));
    ClickRow(recommended, 0);
    ASSERT_NE(PlayerShowing(QStringLiteral("dunesinger")), nullptr);
    ASSERT_TRUE(Until([&] { return follow->isVisible() && !follow->isChecked(); }));
    EXPECT_EQ(follow->text().toStdString(), "Follow");

    Click(follow);
    // Checked without a wait: the button must show the new state directly after the click. Only
    // the side pane below is polled.
    EXPECT_TRUE(follow->isChecked());
    EXPECT_EQ(follow->text().toStdString(), "Unfollow");
    EXPECT_TRUE(Until([&] { return listed(followed, QStringLiteral("DuneSinger")); }))
        << "the side pane shows the new follow: " << RowTexts(followed).join(u'|').toStdString();

    Click(follow);
    EXPECT_EQ(follow->text().toStdString(), "Follow");
    EXPECT_TRUE(Until([&] { return !listed(followed, QStringLiteral("DuneSinger")); })) << "and forgets it again";
}

} // namespace
