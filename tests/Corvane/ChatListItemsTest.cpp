/*
 * Checks how a single chat entry turns into what the reader sees: first the choice of template for
 * each kind of entry, then the templates bound to real view models. Message() builds the data, a
 * view model wraps it, a template's Bind() hands it to its MessageTB, and Body() reads the
 * resulting text runs back. A render may end after Bind() returns, so expected text is awaited
 * through Shows(), while flags such as IsDeleted() are read at once.
 */
#include "Selectors/ChatSelector.h"
#include "UserControls/Chat/ChatTemplate.h"
#include "UserControls/Chat/MessageTB.h"
#include "UserControls/Chat/NoticeTemplate.h"
#include "UserControls/Chat/UserNoticeTemplate.h"

#include "MainPage.h"
#include "Settings.h"
#include "ViewModels/StreamVM.h"
#include "WaitUntil.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::Data::ChatMessage;
using CorvaneFakes::WaitUntil;
using Platform::TextRun;

std::shared_ptr<ChatMessage> Message(const QString& id, const QString& content)
{
    auto message = std::make_shared<ChatMessage>();
    message->Id = id;
    message->DisplayName = QStringLiteral("Sender");
    message->Color = QStringLiteral("#123456");
    message->Content = content;
    return message;
}

// The text after the separator, as shown.
QString Body(const MessageTB& control)
{
    // Without a paragraph nothing has been rendered. The marker keeps that state apart from a
    // rendered line whose body is empty, which gives an empty string.
    if (!control.Paragraph())
        return QStringLiteral("<nothing>");
    QString shown;
    bool afterSeparator = false;
    for (const auto& piece : control.Paragraph()->Inlines) {
        const auto* run = std::get_if<TextRun>(&piece);
        if (afterSeparator && run)
            shown += run->Text;
        // Updated after the append, so the separator itself is left out, while a later run that is
        // also ": " is kept. The runs "Sender", ": ", "hi" give "hi". Inlines that are not text
        // runs add nothing.
        afterSeparator = afterSeparator || (run && run->Text == QLatin1String(": "));
    }
    return shown;
}

// Returns the outcome instead of failing by itself, so a test can choose ASSERT where later steps
// depend on the text and EXPECT where they don't.
bool Shows(const MessageTB& control, const QString& body)
{
    return WaitUntil([&] { return Body(control) == body; }, 5000);
}

const QString Deleted = QStringLiteral("message deleted by a moderator.");

class ChatListItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both values outlive a single test, so anything set by an earlier one would otherwise
        // carry over into the next.
        Shared::Settings::SetValue(Shared::Settings::ChatTimeKey, false);
        MainPage::User.reset();
    }
};

struct SelectorCase {
    const char* name;
    QVariant item;
    // No value means that the selector picks no template at all.
    std::optional<ChatTemplateKind> expected;
};

TEST_F(ChatListItemsTest, SelectorPicksTheTemplateOfEachKindOfEntry)
{
    auto line = std::make_shared<ChatMessageVM>(Message("1", "hi"));
    auto notice = std::make_shared<UserNoticeVM>();
    const ItemPtr stream = std::make_shared<StreamVM>();
    // The same entries come in three wrappings: ChatItem, ItemPtr and a plain QObject pointer. A
    // null inside any of them, or no value, gives no template. Empty text is still text and gets
    // the notice template, which also serves as the fallback for values of other types, such as
    // the number 5.
    const std::vector<SelectorCase> cases{
        {"chat line", QVariant::fromValue(ChatItem(line)), ChatTemplateKind::ChatTemplate},
        {"user notice", QVariant::fromValue(ChatItem(notice)), ChatTemplateKind::UserNoticeTemplate},
        {"text", QVariant::fromValue(ChatItem(QStringLiteral("Welcome!"))), ChatTemplateKind::NoticeTemplate},
        {"empty text", QVariant::fromValue(ChatItem(QString())), ChatTemplateKind::NoticeTemplate},
        {"null chat line", QVariant::fromValue(ChatItem(std::shared_ptr<ChatMessageVM>())), std::nullopt},
        {"null user notice", QVariant::fromValue(ChatItem(std::shared_ptr<UserNoticeVM>())), std::nullopt},
        {"no value", QVariant(), std::nullopt},
        {"a number", QVariant(5), ChatTemplateKind::NoticeTemplate},
        {"another view model", QVariant::fromValue(stream), ChatTemplateKind::NoticeTemplate},
        {"chat line as an item", QVariant::fromValue(ItemPtr(line)), ChatTemplateKind::ChatTemplate},
        {"user notice as an item", QVariant::fromValue(ItemPtr(notice)), ChatTemplateKind::UserNoticeTemplate},
        {"null item", QVariant::fromValue(ItemPtr()), std::nullopt},
        {"chat line as an object", QVariant::fromValue(static_cast<QObject*>(line.get())),
         ChatTemplateKind::ChatTemplate},
        {"null object", QVariant::fromValue(static_cast<QObject*>(nullptr)), std::nullopt},
    };
    for (const SelectorCase& c : cases)
        EXPECT_EQ(ChatSelector::SelectTemplateCore(c.item), c.expected) << c.name;
}

TEST_F(ChatListItemsTest, ChatTemplateFollowsTheLineItShowsAndOnlyThatLine)
{
    auto first = std::make_shared<ChatMessageVM>(Message("1", "first words"));
    ChatTemplate view;
    view.Bind(first);
    // The reference is held across both binds and the unbind, so the template has to keep one and
    // the same MessageTB throughout.
    MessageTB& control = *view.Message();
    ASSERT_TRUE(Shows(control, "first words"));
    EXPECT_TRUE(view.IsMeasured());
    EXPECT_GT(view.heightForWidth(300), 0);

    // The checks follow with no wait: a deletion has to reach the control, and replace its text,
    // within the setter call.
    first->SetIsDeletedMsg(true);
    EXPECT_TRUE(control.IsDeleted());
    EXPECT_EQ(Body(control), Deleted);

    first->SetData(Message("2", "new words"));
    ASSERT_TRUE(Shows(control, Deleted)) << "the line is still deleted when its message changes";
    EXPECT_EQ(control.Message()->Id, "2");

    // Reused for another line: the first one no longer reaches the control.
    auto second = std::make_shared<ChatMessageVM>(Message("3", "second words"));
    view.Bind(second);
    EXPECT_FALSE(control.IsDeleted());
    ASSERT_TRUE(Shows(control, "second words"));
    first->SetData(Message("4", "stale"));
    first->SetIsDeletedMsg(true);
    EXPECT_EQ(control.Message()->Id, "3");
    EXPECT_FALSE(control.IsDeleted());
    // The condition is never met, so this only lets time pass. A late render of "stale" gets its
    // chance to show up before the body is compared.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Body(control), "second words");

    view.Unbind();
    EXPECT_EQ(control.Message(), nullptr);
    second->SetIsDeletedMsg(true);
    EXPECT_FALSE(control.IsDeleted());
}

TEST_F(ChatListItemsTest, ChatTemplateAppliesADeletionThatCameBeforeTheRender)
{
    auto line = std::make_shared<ChatMessageVM>(Message("1", "soon gone"));
    // Set before Bind(), so the template gets no change to react to and has to read the flag's
    // current state while binding.
    line->SetIsDeletedMsg(true);
    ChatTemplate view;
    view.Bind(line);
    EXPECT_TRUE(Shows(*view.Message(), Deleted));
}

TEST_F(ChatListItemsTest, UserNoticeWithoutMessageHasNoMessageControl)
{
    CorvaneApi::Data::UserNotice data;
    data.Notice = QStringLiteral("viewer subscribed for 3 months");
    UserNoticeTemplate view;
    view.Bind(std::make_shared<UserNoticeVM>(data));
    EXPECT_EQ(view.NoticeText()->text(), data.Notice);
    EXPECT_EQ(view.NoticeText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.MsgTB(), nullptr);
    // Searching the children as well shows that no control was created, rather than one being
    // hidden.
    EXPECT_EQ(view.findChild<MessageTB*>(), nullptr);
    EXPECT_EQ(view.heightForWidth(300), view.NoticeText()->heightForWidth(300));

    // A notice with neither text nor message collapses to height 0, so its row takes no room in
    // the list.
    view.Bind(std::make_shared<UserNoticeVM>());
    EXPECT_EQ(view.NoticeText()->text(), "");
    EXPECT_EQ(view.heightForWidth(300), 0);
}

TEST_F(ChatListItemsTest, DeletingANoticeChangesOnlyItsMessage)
{
    CorvaneApi::Data::UserNotice data;
    // The tags are part of the expected text: a label that interpreted them would hide them from
    // the reader.
    data.Notice = QStringLiteral("<b>viewer</b> resubscribed");
    data.Message = *Message("7", "thanks for the stream");
    auto notice = std::make_shared<UserNoticeVM>(data);
    UserNoticeTemplate view;
    view.resize(300, 100);
    view.Bind(notice);
    MessageTB* control = view.findChild<MessageTB*>(QStringLiteral("msgTB"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control, view.MsgTB());
    ASSERT_TRUE(Shows(*control, "thanks for the stream"));
    EXPECT_GT(view.heightForWidth(300), view.NoticeText()->heightForWidth(300));

    notice->SetIsDeletedMsg(true);
    EXPECT_TRUE(Shows(*control, Deleted));
    EXPECT_EQ(view.NoticeText()->text(), data.Notice) << "the notice text stays, markup and all";

    // A notice without a message in the same template drops the message control.
    CorvaneApi::Data::UserNotice plain;
    plain.Notice = QStringLiteral("a raid is coming");
    view.Bind(std::make_shared<UserNoticeVM>(plain));
    EXPECT_EQ(view.MsgTB(), nullptr);
    // No events run between Bind() and this search, so the old control must be gone from the
    // children by the time Bind() returns. A deletion merely scheduled for later would still be
    // found here.
    EXPECT_EQ(view.findChild<MessageTB*>(), nullptr);
    notice->SetIsDeletedMsg(true);
    EXPECT_EQ(view.NoticeText()->text(), plain.Notice);
}

TEST_F(ChatListItemsTest, NoticeTemplateShowsTheTextAsItIs)
{
    NoticeTemplate view;
    view.Bind(ChatItem(QStringLiteral("<i>You have been banned for 10s.</i>")));
    EXPECT_EQ(view.Text()->text(), "<i>You have been banned for 10s.</i>");
    EXPECT_EQ(view.Text()->textFormat(), Qt::PlainText);
    view.Unbind();
    EXPECT_EQ(view.Text()->text(), "");
}

} // namespace
