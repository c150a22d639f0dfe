/*
 * Drives one whisper conversation control against a fake service and checks its history, paging,
 * sending, read marks and emote picker. The fixture signs in a viewer, shows the control and
 * scripts the service's answers by page cursor; tests then load the thread, act on the control or
 * raise global notifications, and compare the ids shown with the requests the bench recorded. Much
 * of the work finishes on the event loop, so tests wait for a state before they judge it. The
 * signed-in user and the notification events are global, which is why the fixture resets the user
 * and ties its listener to the control.
 */
#include "UserControls/WhisperMsgUC.h"

#include "PanelBench.h"
#include "WhisperFixtures.h"

#include "Data/Global.h"
#include "MainPage.h"
#include "UserControls/Chat/EmotesUC.h"
#include "UserControls/Chat/MessageTB.h"
#include "UserControls/WhisperMsgList.h"
#include "WaitUntil.h"

#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

namespace WF = WhisperFixtures;
using Corvane::Global;
using Corvane::WhisperMsgUC;
using CorvaneFakes::WaitUntil;
using Json = nlohmann::ordered_json;

const std::string ThreadId = "100_601";

// A time of today.
QDateTime At(int hour, int minute)
{
    // Local time, while the fixtures send UTC; tests that read a group's start convert it back
    // before comparing it with this.
    return QDateTime(QDate::currentDate(), QTime(hour, minute));
}

class WhisperMsgUCTest : public ::testing::Test {
protected:
    // The token and the user must be in place before a test loads the thread. The user's id 100
    // matches one of the two fixture participants, which makes delta (601) the other side.
    void SetUp() override
    {
        bench.StoreToken(QStringLiteral("viewer-token"));
        CorvaneApi::napis::Models::User viewer;
        viewer.Id = QStringLiteral("100");
        viewer.Login = QStringLiteral("viewer");
        Corvane::MainPage::User = viewer;
        bench.gql.AnswerFixture(WF::MarkReadOperation);
        // The event source is global and outlives the test. With the conversation as context the
        // connection ends with it, so a later test's event can't call into this fixture.
        QObject::connect(&Global::Events(), &Global::ThreadMarkedAsRead, &conversation,
                         [this](const QString& thread) { marked.append(thread); });
        // Scroll ranges, line positions and focus are checked below, and these need a widget that
        // is laid out and shown at a known size.
        conversation.resize(320, 600);
        conversation.show();
    }

    // The user is static and would otherwise stay signed in for the next test.
    void TearDown() override { Corvane::MainPage::User.reset(); }

    // Answers the thread's pages by cursor: `pages` maps a cursor ("" for the newest page) to
    // the messages of that page, newest first; any other cursor is refused.
    void AnswerPages(QMap<std::string, QList<Json>> pages)
    {
        // The map is captured by value because the handler runs long after the caller's map is
        // gone. Tests call this again midway to change what the service answers from then on.
        bench.gql.Router().On(WF::MessagesOperation, [pages](const Json& request) -> Json {
            const Json cursor = request["variables"].value("cursor", Json());
            // A missing cursor and a null one both mean the newest page.
            const std::string key = cursor.is_string() ? cursor.get<std::string>() : "";
            // An absent page is refused, which is not the same as a page present but empty: the
            // first leaves the control's cursor in place, the second ends paging.
            if (!pages.contains(key))
                return {{"errors", {{{"message", "service error"}}}}};
            return WF::MessagesReply(WF::Thread(ThreadId, pages.value(key)));
        });
    }

    // One entry per messages request, null for the newest page, so the list shows how often and
    // with which cursor the control asked.
    QList<Json> Cursors()
    {
        QList<Json> cursors;
        for (const Json& operation : bench.Operations(WF::MessagesOperation))
            cursors.append(operation["variables"].value("cursor", Json()));
        return cursors;
    }

    // Every message id shown, top to bottom.
    QStringList Shown() const
    {
        QStringList ids;
        for (const auto& group : conversation.Groups()) {
            for (const auto& item : group.Items)
                ids.append(item->Id());
        }
        return ids;
    }

    // The input of each request that marks messages read, to check how many were sent and which
    // message each one named.
    QList<Json> MarkRequests()
    {
        QList<Json> inputs;
        for (const Json& operation : bench.Operations(WF::MarkReadOperation))
            inputs.append(operation["variables"]["input"]);
        return inputs;
    }

    // The newest page is shown once this returns. Older pages may still be on their way, so tests
    // of paging wait again afterwards.
    void Load() { CorvaneTest::Run(conversation.LoadData(QString::fromStdString(ThreadId))); }

    PanelBench bench;
    WhisperMsgUC conversation;
    QStringList marked;
};

TEST_F(WhisperMsgUCTest, ShowingAThreadGroupsItsHistoryAndReadsIt)
{
    // The page older than m1 is answered with an empty list, which tells the control that the
    // history ends there.
    AnswerPages({{"",
                  {WF::Message("m3", "601", "later", At(10, 29)), WF::Message("m2", "100", "mine", At(10, 15)),
                   WF::Message("m1", "601", "first", At(10, 14))}},
                 {"c-m1", {}}});
    Load();
    EXPECT_EQ(conversation.ThreadNameTB->text(), "Delta");
    ASSERT_EQ(conversation.Groups().size(), 2) << "10:14 and 10:15 lie in two quarters, 10:15 and 10:29 in one";
    EXPECT_EQ(Shown(), (QStringList{"m1", "m2", "m3"}));
    // The header carries the time of the group's first message, 10:14, and not the start of its
    // quarter hour, 10:00.
    EXPECT_EQ(conversation.LV->HeaderAt(0)->text(), "Today - " + QLocale().toString(At(10, 14).time(), "hh:mm:ss AP"));
    // Three messages give a single request, naming the newest one; the thread is not marked line
    // by line.
    ASSERT_EQ(MarkRequests().size(), 1);
    EXPECT_EQ(MarkRequests()[0], (Json{{"threadID", ThreadId}, {"lastReadMessageID", "m3"}}));
    EXPECT_EQ(marked, QStringList{"100_601"});
    EXPECT_FALSE(conversation.Cursor()) << "the short history was read to its end";
    EXPECT_TRUE(conversation.PR->isHidden());

    // Group 1, item 0 is m2 at 10:15, the first line of the second quarter hour. It was sent by id
    // 100, hence the name "Viewer" in its text. The document is made after the line is added, so
    // it has to be waited for.
    Corvane::MessageTB* line = conversation.LV->MessageAt(1, 0);
    ASSERT_TRUE(WaitUntil([&] { return line->Document() != nullptr; }));
    EXPECT_EQ(line->Document()->toPlainText(), "Viewer: mine");
}

TEST_F(WhisperMsgUCTest, HistoryPagesBackwardsWithTheLastEdgesCursor)
{
    WF::PagedThread thread(bench, ThreadId, 30, 10, At(11, 0));
    Load();
    // Nothing scrolls here: the control goes on asking for older pages by itself. Both conditions
    // are needed, as the cursor is also empty before anything is loaded and a request may still be
    // running.
    ASSERT_TRUE(WaitUntil([&] { return !conversation.Cursor() && !conversation.IsBusy(); }))
        << Json(Cursors()).dump() << " " << conversation.LV->VerticalOffset() << " "
        << conversation.LV->verticalScrollBar()->maximum() << " " << Shown().join(",").toStdString();
    // The first page holds m30 to m21, so its last cursor is c-m21; the next two end at c-m11 and
    // c-m1. The request with c-m1 gets an empty page, and that one ends the paging.
    EXPECT_EQ(Cursors(), (QList<Json>{nullptr, "c-m21", "c-m11", "c-m1"}));
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected.append(QStringLiteral("m%1").arg(i));
    EXPECT_EQ(Shown(), expected) << "oldest first, each message once";
    // 10:31 to 11:00 in three quarter hours; each older page joins the group it shares a
    // quarter with, whose header then starts with its oldest message.
    ASSERT_EQ(conversation.Groups().size(), 3);
    EXPECT_EQ(conversation.LV->GroupCount(), 3);
    // m1 is at 10:31 and each message is a minute later, so m15 falls on 10:45 and m30 on 11:00.
    // The newest page reaches back to m21 at 10:51 only; the second page moves that group's start
    // to 10:45.
    EXPECT_EQ(conversation.Groups()[0].StartTime.toLocalTime(), At(10, 31));
    EXPECT_EQ(conversation.Groups()[1].StartTime.toLocalTime(), At(10, 45));
    EXPECT_EQ(conversation.LV->HeaderAt(0)->text(), Corvane::MsgGroup::ParseDateString(At(10, 31), QDateTime::currentDateTime()));
    EXPECT_EQ(conversation.LV->HeaderAt(1)->text(), Corvane::MsgGroup::ParseDateString(At(10, 45), QDateTime::currentDateTime()));
}

// One answer to the second request, with the ids and the cursor expected afterwards. No cursor
// means that the control has stopped paging.
struct PageCase {
    const char* name;
    QList<Json> page;   // the answer to the page older than m1; empty with `fails` for a refusal
    bool fails;
    QStringList shown;
    std::optional<std::string> cursor;
};

// The base is already a test fixture, so the parameter comes in through the interface class;
// TestWithParam would add a second testing::Test base.
class LoadMoreTest : public WhisperMsgUCTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(LoadMoreTest, ThePageDecidesWhetherPagingGoesOn)
{
    const PageCase& c = GetParam();
    QMap<std::string, QList<Json>> pages{
        {"", {WF::Message("m2", "601", "two", At(10, 20)), WF::Message("m1", "100", "one", At(10, 19))}}};
    // Leaving the key out is what makes AnswerPages refuse the request.
    if (!c.fails)
        pages.insert("c-m1", c.page);
    AnswerPages(pages);
    Load();
    // At least two, not exactly two: after two older messages the control may ask again with c-p1.
    // That page is not scripted and gets refused, which leaves c-p1 as the cursor either way.
    ASSERT_TRUE(WaitUntil([&] { return Cursors().size() >= 2 && !conversation.IsBusy(); }));
    // The condition never holds, so this only runs the event loop for 100 ms and gives an unwanted
    // change time to show up.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(conversation.Cursor() ? std::optional(conversation.Cursor()->toStdString()) : std::nullopt, c.cursor);
}

// The border lies between one and two new messages: two keep the cursor, one is still shown but
// ends paging. A page that repeats m1 adds nothing, since its id is already in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadMoreTest,
    ::testing::Values(
        PageCase{"TwoOlderKeepPaging",
                 {WF::Message("p2", "601", "b", At(10, 5)), WF::Message("p1", "601", "a", At(10, 4))},
                 false,
                 {"p1", "p2", "m1", "m2"},
                 "c-p1"},
        PageCase{"OneNewEndsPaging", {WF::Message("p1", "601", "a", At(10, 4))}, false, {"p1", "m1", "m2"}, std::nullopt},
        PageCase{"OneShownEndsPaging", {WF::Message("m1", "100", "one", At(10, 19))}, false, {"m1", "m2"}, std::nullopt},
        PageCase{"EmptyEndsPaging", {}, false, {"m1", "m2"}, std::nullopt},
        PageCase{"FailureKeepsTheCursor", {}, true, {"m1", "m2"}, "c-m1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WhisperMsgUCTest, AFailedPageIsAskedAgainWhenTheViewerScrolls)
{
    AnswerPages({{"", {WF::Message("m2", "601", "two", At(10, 20)), WF::Message("m1", "100", "one", At(10, 19))}}});
    Load();
    ASSERT_TRUE(WaitUntil([&] { return Cursors().size() == 2 && !conversation.IsBusy(); }));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Cursors().size(), 2) << "a failure is not retried by itself";

    // Only c-m1 is answered now and the newest page would be refused, so p1 can appear only if the
    // control kept its cursor after the failure.
    AnswerPages({{"c-m1", {WF::Message("p1", "601", "a", At(10, 4))}}});
    // An angle of 120 is one notch of a common wheel, turned upwards. It goes to the viewport,
    // where a scroll area takes its wheel events.
    QWheelEvent wheel(QPointF(10, 10), conversation.LV->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(conversation.LV->viewport(), &wheel);
    ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 3; }));
    EXPECT_EQ(Shown().front(), "p1");
}

// Messages m<first> to m<last>, newest first, one a minute.
QList<Json> Lines(int first, int last)
{
    // Yesterday, so the times lie in the past at whatever hour the test runs. Message i is i
    // minutes after 6:00: m71 at 7:11, m120 at 8:00.
    const QDateTime base = QDateTime(QDate::currentDate().addDays(-1), QTime(6, 0));
    QList<Json> lines;
    for (int i = last; i >= first; --i)
        lines.append(WF::Message("m" + std::to_string(i), i % 3 ? "601" : "100", "line " + std::to_string(i),
                                 base.addSecs(60 * i)));
    return lines;
}

// Whether every line shown has been rendered.
bool AllRendered(const Corvane::WhisperMsgList* list)
{
    for (int group = 0; group < list->GroupCount(); ++group) {
        for (int item = 0; item < list->ItemCount(group); ++item) {
            if (!list->MessageAt(group, item)->Paragraph())
                return false;
        }
    }
    return true;
}

TEST_F(WhisperMsgUCTest, AnOlderPageKeepsTheViewWhereTheViewerLeftIt)
{
    // Older pages are refused until the viewer scrolls up.
    AnswerPages({{"", Lines(71, 120)}});
    Load();
    Corvane::WhisperMsgList* list = conversation.LV;
    QScrollBar* bar = list->verticalScrollBar();
    // The range must exceed the paging distance by a clear margin; otherwise the bottom of the
    // list would itself be close enough to the top to ask for more, and the scroll below would
    // prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return AllRendered(list) && bar->maximum() > Corvane::WhisperMsgUC::LoadMoreDistance + 100; }));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the newest line stays in view";
    ASSERT_EQ(Shown().size(), 50);

    AnswerPages({{"c-m71", Lines(21, 70)}});
    // Fifty pixels inside the distance at which older messages are asked for, so this move sets
    // off the request.
    bar->setValue(Corvane::WhisperMsgUC::LoadMoreDistance - 50);
    // The first line of the last group, well below the place where the older page goes in. The
    // pointer is kept across the insertion, as the same widget must be measured twice.
    Corvane::MessageTB* line = list->MessageAt(list->GroupCount() - 1, 0);
    // Measured after the scroll and relative to the viewport, so it changes only if the lines move
    // under the viewer's eyes.
    const int before = line->mapTo(list->viewport(), QPoint(0, 0)).y();
    // Lines gain their height when rendered, so the position is final only after all hundred are.
    ASSERT_TRUE(WaitUntil([&] { return Shown().size() == 100 && AllRendered(list); }));
    WaitUntil([] { return false; }, 100);
    // The older lines add height above, so the scroll value has to grow by as much to leave the
    // view unchanged.
    EXPECT_GT(bar->value(), Corvane::WhisperMsgUC::LoadMoreDistance) << "the page went in above the view";
    EXPECT_EQ(line->mapTo(list->viewport(), QPoint(0, 0)).y(), before);
    EXPECT_EQ(Shown().front(), "m21");
}

TEST_F(WhisperMsgUCTest, SendingPutsTheSentMessageBelowAndAFailureGivesTheTextBack)
{
    AnswerPages({{"", {WF::Message("m1", "601", "hi", QDateTime::currentDateTime().addSecs(-3600))}}});
    Load();
    conversation.SendTB->setText("   ");
    CorvaneTest::Run(conversation.SendTB_QuerySubmitted());
    EXPECT_TRUE(bench.Operations(WF::SendOperation).isEmpty()) << "blank text is not sent";

    const Json sent = WF::Message("m2", "100", "hello there", QDateTime::currentDateTime());
    bench.gql.AnswerJson(WF::SendOperation, {{"data", {{"sendWhisper", {{"message", sent}}}}}});
    // The spaces around the text are there to be trimmed: the request must carry "hello there".
    conversation.SendTB->setText("  hello there ");
    CorvaneTest::Run(conversation.SendTB_QuerySubmitted());
    ASSERT_EQ(bench.Operations(WF::SendOperation).size(), 1);
    const Json input = bench.Operations(WF::SendOperation)[0]["variables"]["input"];
    EXPECT_EQ(input["message"], "hello there");
    // The whisper is addressed to the other participant, not to the thread.
    EXPECT_EQ(input["recipientUserID"], "601");
    EXPECT_TRUE(conversation.SendTB->text().isEmpty());
    EXPECT_EQ(Shown(), (QStringList{"m1", "m2"}));
    EXPECT_EQ(conversation.Groups().size(), 2) << "an hour after the last group's start opens a new one";
    // The echo has the same id, m2, as the message the send request returned, and is recognised by
    // it.
    Global::NoticeWhisper(WF::Notification(ThreadId, "m2", "hello there", QDateTime::currentDateTime(), "100"));
    EXPECT_EQ(Shown(), (QStringList{"m1", "m2"})) << "the service's echo of the sent whisper shows once";

    // From here the service refuses to send. The typed text must come back, the status must show,
    // and no line may be added.
    bench.Refuse(WF::SendOperation);
    conversation.SendTB->setText("lost?");
    CorvaneTest::Run(conversation.SendTB_QuerySubmitted());
    EXPECT_EQ(conversation.SendTB->text(), "lost?");
    EXPECT_TRUE(conversation.StatusTB->isVisibleTo(&conversation));
    EXPECT_EQ(Shown(), (QStringList{"m1", "m2"}));
}

TEST_F(WhisperMsgUCTest, AnArrivalIsReadAtOnceOnlyWhileTheConversationHasTheFocus)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(-120);
    AnswerPages({{"", {WF::Message("m1", "601", "hi", start)}}});
    Load();
    ASSERT_EQ(MarkRequests().size(), 1);
    // A second top-level window takes the activation, which puts the conversation out of focus
    // without hiding it.
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    ASSERT_FALSE(conversation.IsFocused());

    // A whisper for a different thread comes first; its id x1 must not appear among the lines
    // below.
    Global::NoticeWhisper(WF::Notification("100_999", "x1", "other thread", start));
    Global::NoticeWhisper(WF::Notification(ThreadId, "m2", "are you there?", start.addSecs(60)));
    EXPECT_EQ(Shown(), (QStringList{"m1", "m2"}));
    EXPECT_EQ(conversation.Groups().size(), 1) << "a minute after the group's start joins it";
    EXPECT_EQ(conversation.NewMsgState(), "NewMsg");
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(MarkRequests().size(), 1) << "nothing is read while the viewer looks elsewhere";

    QApplication::setActiveWindow(&conversation);
    conversation.SendTB->setFocus();
    ASSERT_TRUE(conversation.IsFocused());
    // Gaining the focus is enough to send the waiting read mark; no new message is needed.
    ASSERT_TRUE(WaitUntil([&] { return MarkRequests().size() == 2; }));
    EXPECT_EQ(MarkRequests()[1]["lastReadMessageID"], "m2");
    EXPECT_EQ(conversation.NewMsgState(), "Normal");
    // Waits until this read is announced, so that the counts checked next belong to m3 alone.
    ASSERT_TRUE(WaitUntil([&] { return marked.size() == 2; }));

    Global::NoticeWhisper(WF::Notification(ThreadId, "m3", "good", start.addSecs(90)));
    ASSERT_TRUE(WaitUntil([&] { return MarkRequests().size() == 3; }));
    EXPECT_EQ(MarkRequests()[2]["lastReadMessageID"], "m3");
    EXPECT_EQ(conversation.NewMsgState(), "Normal");
    ASSERT_TRUE(WaitUntil([&] { return marked.size() == 3; }));
}

TEST_F(WhisperMsgUCTest, AChosenEmoteGoesAfterWhatIsTyped)
{
    conversation.EmoUC_EmoteChosen("Kappa");
    // An empty box gets the bare name, while text already typed is parted from it by one space.
    EXPECT_EQ(conversation.SendTB->text(), "Kappa");
    conversation.SendTB->setText("so");
    conversation.EmoUC_EmoteChosen("LUL");
    EXPECT_EQ(conversation.SendTB->text(), "so LUL");
}

} // namespace

namespace {

// The conversation's emote picker loads the viewer's sets with the thread, and a click puts
// the emote's text into the send box; a picker that cannot load leaves the conversation shown.
TEST_F(WhisperMsgUCTest, TheEmotePickerLoadsWithTheThreadAndFillsTheSendBox)
{
    AnswerPages({{"", {WF::Message("m1", "601", "hi", At(10, 14))}}, {"c-m1", {}}});
    bench.gql.AnswerFixture(QStringLiteral("UserEmotes"));
    Load();
    EXPECT_FALSE(conversation.EmoteBtn->isHidden());
    // The picker fills on its own after the thread is shown, so its groups need a wait.
    ASSERT_TRUE(WaitUntil([&] { return !conversation.EmoUC->Groups().isEmpty(); }));
    EXPECT_EQ(conversation.Groups().size(), 1);
    // Raises the picker's own signal, which checks that it is connected to the conversation; the
    // earlier test calls the handler directly.
    emit conversation.EmoUC->EmoteChosen(QStringLiteral("Kappa"));
    EXPECT_EQ(conversation.SendTB->text(), "Kappa");
}

TEST_F(WhisperMsgUCTest, APickerThatCannotLoadLeavesTheThreadShown)
{
    AnswerPages({{"", {WF::Message("m1", "601", "hi", At(10, 14))}}, {"c-m1", {}}});
    bench.gql.AnswerJson(QStringLiteral("UserEmotes"), Json::parse(R"({"errors":[{"message":"service unavailable"}]})"));
    Load();
    // Waits for the request to go out, since an empty picker would also be seen before it had
    // asked at all.
    ASSERT_TRUE(WaitUntil([&] { return !bench.Operations(QStringLiteral("UserEmotes")).isEmpty(); }));
    EXPECT_TRUE(conversation.EmoUC->Groups().isEmpty());
    EXPECT_EQ(Shown(), QStringList{"m1"});
    EXPECT_TRUE(conversation.PR->isHidden());
}

} // namespace
