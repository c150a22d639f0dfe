/*
 * Follows a signed-in viewer's notifications from the unseen badge to an opened link. The single
 * test is one chain: the badge must show before the button is clicked, the panel must hold rows
 * before they are marked read, and the link comes last. unreadRows reads the panel's rows afresh
 * on each call, so the waits can poll it.
 */
#include "Journey.h"

#include "Data/MyCollection.h"
#include "OpenedAddresses.h"
#include "UserControls/NotificationUC.h"
#include "ViewModels/NotificationVM.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {

int unreadRows(Corvane::NotificationUC* panel)
{
    // A null item list gives 0, and so does a row of another type, so 0 alone does not show that
    // rows were loaded.
    int unread = 0;
    for (int row = 0; panel->Items() && row < panel->Items()->Count(); ++row) {
        const auto item = std::dynamic_pointer_cast<Corvane::NotificationVM>(panel->Items()->At(row));
        unread += item && item->Unread() ? 1 : 0;
    }
    return unread;
}

class NotificationJourney : public Journey {};

TEST_F(NotificationJourney, ShowingClearsTheBadgeMarkAllReadClearsTheMarksAndAClickOpensTheLink)
{
    CorvaneFakes::OpenedAddresses browser{{"http", "https"}};
    ASSERT_NO_FATAL_FAILURE(LaunchSignedIn());
    auto* badge = Find<QWidget>(QStringLiteral("NotiUnreadCountBorder"));
    ASSERT_TRUE(Until([&] { return badge->isVisible(); })) << "unseen notifications are counted";

    Click(Find<QToolButton>(QStringLiteral("NotiBtn")));
    auto* panel = Find<Corvane::NotificationUC>();
    ASSERT_TRUE(Until([&] { return panel->isVisible() && panel->Items() && panel->Items()->Count() > 0; }));
    EXPECT_TRUE(Until([&] { return !badge->isVisible(); })) << "the shown notifications are seen";
    // Seen and read are separate: the badge is gone, yet rows must still be unread, or the wait
    // for zero below would pass without the click doing anything.
    ASSERT_GT(unreadRows(panel), 0);
    ASSERT_TRUE(panel->MarkReadBtn->isVisible());

    Click(panel->MarkReadBtn);
    EXPECT_TRUE(Until([&] { return unreadRows(panel) == 0; })) << "every row turns read";
    EXPECT_TRUE(Until([&] { return !panel->MarkReadBtn->isVisible(); }));

    const auto first = std::dynamic_pointer_cast<Corvane::NotificationVM>(panel->Items()->At(0));
    ASSERT_TRUE(first && !first->Data->Actions.isEmpty());
    ClickRow(panel->LV, 0);
    ASSERT_TRUE(Until([&] { return !browser.Opened.isEmpty(); })) << "the notification's link is opened";
    EXPECT_EQ(browser.Opened.first(), QUrl(first->Data->Actions.first().Url));
}

} // namespace
