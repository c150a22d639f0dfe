/*
 * Plays through the chat panel as a user would: launch the program, open a recommended channel,
 * type a line and look for the result in the list. The Journey base supplies launching, widget
 * lookup, input and bounded waits. JoinedChat() is the gate in each test, since text can only be
 * sent meaningfully once the chat of the right channel has finished loading. The tests cover a
 * signed-out viewer, a sign-in while the chat is open, and a channel opened after that.
 */
#include "Journey.h"

#include "Data/ChatItemsModel.h"
#include "MainPage.h"
#include "UserControls/Chat/ChatSuggestBox.h"
#include "UserControls/Chat/LiveChat.h"
#include "Views/PlayerView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

namespace {

using Corvane::ChatItem;
using Corvane::ChatMessageVM;

class ChatJourney : public Journey {
protected:
    // The chat panel of the player page once the live chat of `login` is joined ("Welcome!" is
    // listed).
    Corvane::LiveChat* JoinedChat(const QString& login)
    {
        // The panel is looked up once, before the wait, so the player page must already be open;
        // OpenRecommended() sees to that.
        auto* chat = Find<Corvane::LiveChat>(QStringLiteral("ChatUC"));
        // All conditions are needed together: after a channel change the same panel may still show
        // the old channel, so the login is checked as well as the welcome line.
        if (!Until([&] {
                return chat && chat->isVisible() && chat->Channel() && chat->Channel()->Login == login
                    && !chat->IsLoading() && Has(chat, QStringLiteral("Welcome!"));
            })) {
            // The function returns a pointer, so it cannot use ASSERT macros. It records a failure
            // with the state of each condition and returns nullptr for the caller to assert on.
            ADD_FAILURE() << "chat " << (chat ? "found" : "missing") << " visible " << (chat && chat->isVisible())
                          << " loading " << (chat && chat->IsLoading()) << " lines " << (chat ? chat->msgs().Count() : -1)
                          << " status " << (chat ? chat->StatusText().toStdString() : std::string());
            return nullptr;
        }
        return chat;
    }

    // Whether a line of the list is `text`: a plain notice, or a chat message of `from`.
    static bool Has(Corvane::LiveChat* chat, const QString& text, const QString& from = {})
    {
        for (const ChatItem& item : chat->msgs().Items()) {
            // A notice has no sender, so it can match only when from is empty. With an empty from,
            // a chat message of the same text matches too, whoever wrote it.
            if (const auto* notice = std::get_if<QString>(&item); notice && from.isEmpty() && *notice == text)
                return true;
            if (const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item)) {
                const auto data = (*line)->Data();
                if (data && data->Content == text && (from.isEmpty() || data->DisplayName == from))
                    return true;
            }
        }
        return false;
    }

    // Looks the box up afresh on each call. The panel must exist by then, which the tests ensure
    // by calling JoinedChat() first.
    QLineEdit* SendBox() { return Find<Corvane::ChatSuggestBox>(QStringLiteral("SendTB"))->TextBox(); }

    void Say(const QString& text)
    {
        QLineEdit* box = SendBox();
        // The click comes first to give the box focus, as a user would do before typing.
        Click(box);
        Type(box, text);
        PressEnter(box);
    }

    void OpenRecommended(int row, const QString& login)
    {
        auto* recommended = Find<QListWidget>(QStringLiteral("RecmdChannelLV"));
        // Rows count from 0, so row 1 needs at least two entries; the list fills some time after
        // launch.
        ASSERT_TRUE(Until([&] { return recommended && recommended->count() > row; }));
        ClickRow(recommended, row);
        ASSERT_NE(PlayerShowing(login), nullptr);
    }
};

TEST_F(ChatJourney, SignedOutTheChatSaysToSignIn)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(OpenRecommended(0, QStringLiteral("dunesinger")));
    Corvane::LiveChat* chat = JoinedChat(QStringLiteral("dunesinger"));
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("SignInBorder"))->isVisible());
    Say(QStringLiteral("hello"));
    ASSERT_TRUE(Until([&] { return !chat->StatusText().isEmpty(); }));
    EXPECT_EQ(chat->StatusText().toStdString(), "Sign in to send chat messages.");
    // A refused send must leave the text in the box, whereas the next test expects it to be
    // cleared after a successful send.
    EXPECT_EQ(SendBox()->text().toStdString(), "hello") << "the text stays for after the sign-in";
}

TEST_F(ChatJourney, SignInWhileTheChatIsOpenThenSendAndSeeTheLine)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(OpenRecommended(0, QStringLiteral("dunesinger")));
    ASSERT_NE(JoinedChat(QStringLiteral("dunesinger")), nullptr);

    ASSERT_NO_FATAL_FAILURE(SignInThroughPanel());
    // Signing in makes the chat join again, so the test waits for the join a second time before it
    // types.
    Corvane::LiveChat* chat = JoinedChat(QStringLiteral("dunesinger"));
    ASSERT_NE(chat, nullptr) << "the chat joined again as the viewer";
    EXPECT_FALSE(Find<QLabel>(QStringLiteral("SignInBorder"))->isVisible());
    Say(QStringLiteral("hello from the journey"));
    // The sender name is given so that the line counts only as a message from the signed-in
    // viewer.
    EXPECT_TRUE(Until([&] { return Has(chat, QStringLiteral("hello from the journey"), QStringLiteral("Viewer")); }))
        << chat->StatusText().toStdString();
    EXPECT_TRUE(SendBox()->text().isEmpty());

    // A channel opened after the sign-in.
    ASSERT_NO_FATAL_FAILURE(OpenRecommended(1, QStringLiteral("fernwhistle")));
    chat = JoinedChat(QStringLiteral("fernwhistle"));
    ASSERT_NE(chat, nullptr);
    Say(QStringLiteral("and here"));
    EXPECT_TRUE(Until([&] { return Has(chat, QStringLiteral("and here"), QStringLiteral("Viewer")); }))
        << chat->StatusText().toStdString();
}

} // namespace
