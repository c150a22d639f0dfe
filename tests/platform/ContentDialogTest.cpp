/*
 * Checks that waiting on a dialog's ShowAsync ends however the dialog goes away, and that Closed
 * is raised once for a showing. showAndRecord stores the awaited answer, while closeWith queues
 * the closing action and turns the event loop until that answer is there. An empty optional means
 * the wait did not end, which differs from an answer of None.
 */
#include "ContentDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Platform::ContentDialog;
using Platform::ContentDialogResult;

QCoro::Task<> showAndRecord(ContentDialog* dialog, std::optional<ContentDialogResult>* result)
{
    *result = co_await dialog->ShowAsync();
}

// Shows the dialog, closes it with `close` once it is up, and returns what ShowAsync gave; the
// loop is bounded so a wait that never ends fails the test instead of hanging it.
std::optional<ContentDialogResult> closeWith(ContentDialog* dialog, const std::function<void()>& close)
{
    std::optional<ContentDialogResult> result;
    // The task is not kept: a QCoro coroutine starts at once and runs up to its first suspension,
    // so the dialog is already up on the next line.
    showAndRecord(dialog, &result);
    EXPECT_TRUE(dialog->isVisible());
    // The zero timer runs the action from the event loop, when ShowAsync is already being awaited.
    QTimer::singleShot(0, close);
    for (int i = 0; i < 200 && !result; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result;
}

TEST(ContentDialogTest, EveryWayOfClosingEndsTheWait)
{
    ContentDialog dialog;
    EXPECT_EQ(closeWith(&dialog, [&] { dialog.Hide(); }), ContentDialogResult::None);
    EXPECT_EQ(closeWith(&dialog, [&] { dialog.accept(); }), ContentDialogResult::Primary);
    EXPECT_EQ(closeWith(&dialog, [&] { dialog.close(); }), ContentDialogResult::None);
    EXPECT_EQ(closeWith(&dialog, [&] {
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QCoreApplication::sendEvent(&dialog, &escape);
              }),
              ContentDialogResult::None);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ContentDialogTest, DestroyingTheDialogEndsTheWait)
{
    auto* dialog = new ContentDialog;
    // closeWith does not touch the dialog after the action, so the callback may delete it.
    EXPECT_EQ(closeWith(dialog, [dialog] { delete dialog; }), ContentDialogResult::None);
}

TEST(ContentDialogTest, ClosedIsRaisedOnceAndHidingAHiddenDialogRaisesNothing)
{
    ContentDialog dialog;
    int closed = 0;
    QObject::connect(&dialog, &ContentDialog::Closed, [&] { ++closed; });
    dialog.Hide();
    EXPECT_EQ(closed, 0);
    dialog.show();
    dialog.Hide();
    dialog.Hide();
    EXPECT_EQ(closed, 1);
}

} // namespace
