/*
 * Builds a chat panel with no channel loaded and checks that its four toolbar buttons are present
 * and labelled, then fires the pickers' own signals to prove that they are wired to the send box.
 */
#include "UserControls/Chat/ChatSuggestBox.h"
#include "UserControls/Chat/CheersUC.h"
#include "UserControls/Chat/EmotesUC.h"
#include "UserControls/Chat/LiveChat.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::LiveChat;

TEST(LiveChatPickers, TheButtonsAreThereAndThePickersWriteIntoTheSendBox)
{
    LiveChat panel;
    for (const char* name : { "EmoteBtn", "CheerBtn", "LiveUsersBtn", "LeaderBtn" }) {
        const auto* button = panel.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isHidden()) << name;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
    }
    auto* box = panel.findChild<Corvane::ChatSuggestBox*>(QStringLiteral("SendTB"));
    box->SetText(QStringLiteral("hello"));
    // The emote joins "hello" after one space, giving "hello Kappa"; the cheer further down
    // replaces that whole text instead.
    emit panel.EmoUC()->EmoteChosen(QStringLiteral("Kappa"));
    EXPECT_EQ(box->Text(), QStringLiteral("hello Kappa")) << "an emote goes after the text";
    emit panel.CheerC()->CheerSelected(QStringLiteral("Cheer100"));
    EXPECT_EQ(box->Text(), QStringLiteral("Cheer100"));
}

} // namespace
