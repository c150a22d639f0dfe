/*
 * Shows real message dialogs and answers them from timers, because the test itself is waiting in
 * Run for ShowAsync to finish. Each timer is therefore set before the dialog is shown. The tests
 * cover a clicked button, a dismissed box and a dialog deleted while open.
 */
#include "MessageDialog.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Platform::MessageDialog;

// The caller owns the result. The cancel index counts positions in Commands, so 1 means "No".
MessageDialog* YesNo()
{
    auto* dialog = new MessageDialog(QStringLiteral("Are you <b>sure</b>?"), QStringLiteral("Confirmation"));
    dialog->Commands() = { { QStringLiteral("Yes"), 0 }, { QStringLiteral("No"), 1 } };
    dialog->SetCancelCommandIndex(1);
    return dialog;
}

void ClickLater(MessageDialog* dialog, const QString& label)
{
    // Fires when the event loop next runs. A label that matches no button clicks nothing, and the
    // dialog would stay open.
    QTimer::singleShot(0, [dialog, label] {
        for (auto* button : dialog->Box()->buttons())
            if (button->text() == label)
                button->click();
    });
}

TEST(MessageDialogTest, GivesTheChosenCommand)
{
    for (const auto& [label, id] : { std::pair { "Yes", 0 }, std::pair { "No", 1 } }) {
        std::unique_ptr<MessageDialog> dialog(YesNo());
        ClickLater(dialog.get(), QString::fromLatin1(label));
        auto chosen = CorvaneTest::Run(dialog->ShowAsync());
        ASSERT_TRUE(chosen.has_value()) << label;
        EXPECT_EQ(chosen->Id, id);
        EXPECT_EQ(chosen->Label, QString::fromLatin1(label));
    }
}

TEST(MessageDialogTest, DismissingGivesTheCancelCommandAndShowsTextPlainly)
{
    std::unique_ptr<MessageDialog> dialog(YesNo());
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog->Box()->textFormat(), Qt::PlainText);
        dialog->Box()->reject();
    });
    auto chosen = CorvaneTest::Run(dialog->ShowAsync());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Id, 1);
}

TEST(MessageDialogTest, DestroyedWhileShownCompletesWithoutACommand)
{
    auto* dialog = YesNo();
    // Without a cancel command, there is none to report when the dialog goes away.
    dialog->SetCancelCommandIndex(-1);
    // The timer deletes the dialog, so a smart pointer here would free it twice.
    QTimer::singleShot(0, [dialog] { delete dialog; });
    auto chosen = CorvaneTest::Run(dialog->ShowAsync());
    EXPECT_FALSE(chosen.has_value());
}

} // namespace
