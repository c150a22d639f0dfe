/*
 * Drives the panel that lists whisper threads: loading, unread totals, incoming whispers, read
 * marks, archiving, and opening a thread in a window or dialog. Each test loads a scripted reply,
 * acts on the panel or raises a global event, and compares the row order, the counts and the
 * totals the panel reported through its signal. Some events take effect at once and others on a
 * later turn of the event loop, so the tests differ in whether they wait. The signed-in user, the
 * map of open windows and an environment variable are process-wide; the fixture cleans up after
 * each test so that the next starts empty.
 */
#include "UserControls/WhisperUC.h"

#include "PanelBench.h"
#include "WhisperFixtures.h"

#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "MainPage.h"
#include "Frame.h"
#include "SecondaryView.h"
#include "UserControls/Chat/MessageTB.h"
#include "UserControls/Dialogs/WhisperDialog.h"
#include "UserControls/WhisperMsgUC.h"
#include "UserControls/WhisperThreadRow.h"
#include "Views/WhisperMsgView.h"
#include "napis/Authentications.h"
#include "ViewModels/WhisperThreadVM.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Corvane::Global;
using Corvane::WhisperThreadVM;
using Corvane::WhisperUC;
using CorvaneFakes::WaitUntil;
using Json = nlohmann::ordered_json;

const QString ThreadsOperation = QStringLiteral("Whispers_Whispers_UserWhisperThreads");
const QString MarkAllOperation = QStringLiteral("Threads_MarkAllWhispersAsRead");

// A first-page reply made from pairs of thread id and unread count. The threads have no
// participants and no messages, which is enough for tests about order and totals.
Json threads(const QList<std::pair<std::string, qint64>>& unread)
{
    Json edges = Json::array();
    // Counts down, so each edge has its own cursor and the last thread has the lowest.
    qint64 cursor = 1589000000;
    for (const auto& [id, count] : unread) {
        edges.push_back({{"cursor", std::to_string(cursor--)},
                         {"node",
                          {{"id", id},
                           {"participants", Json::array()},
                           {"messages", {{"edges", Json::array()}}},
                           {"unreadMessagesCount", count}}}});
    }
    return {{"data", {{"currentUser", {{"id", "100"}, {"whisperThreads", {{"edges", edges}}}}}}}};
}

// A well-formed notification that other tests damage in one place. In "hello Kappa" the emote
// covers characters 6 to 10, both included. The sender's id is a number here on purpose, to check
// that it is read as text.
Json whisper(const std::string& threadId)
{
    return {{"thread_id", threadId},
            {"message_id", "m-9"},
            {"body", "hello Kappa"},
            {"sent_ts", 1589000100},
            {"from_id", 602},
            {"tags", {{"login", "echo"}, {"emotes", {{{"id", "25"}, {"start", 6}, {"end", 10}}}}}}};
}

// Holds a panel signed in as viewer 100 and collects in `totals` each unread total it reports, so
// a test can tell a repeated report from none.
class WhisperUCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.StoreToken(QStringLiteral("viewer-token"));
        panel.ViewerLogin = QStringLiteral("viewer");
        CorvaneApi::napis::Models::User viewer;
        viewer.Id = QStringLiteral("100");
        viewer.Login = QStringLiteral("viewer");
        Corvane::MainPage::User = viewer;
        // Connected before any load, so the total of the very first page is recorded too.
        QObject::connect(&panel, &WhisperUC::UnreadCountChanged, &panel, [this](qint64 total) { totals.append(total); });
    }

    // May be called again in one test: the new reply is set first and the panel then reloads.
    void Load(const Json& reply)
    {
        bench.gql.AnswerJson(ThreadsOperation, reply);
        CorvaneTest::Run(panel.LoadData());
    }

    // The panel has no items before its first load and after sign-out; both give an empty list
    // here.
    QStringList Ids() const
    {
        QStringList ids;
        for (int row = 0; panel.Items() && row < panel.Items()->Count(); ++row)
            ids.append(Row(row)->Data->Id);
        return ids;
    }

    // Needs a loaded panel and a valid row, since the items are used without a check. The cast
    // gives null if the row holds another kind of item.
    std::shared_ptr<WhisperThreadVM> Row(int row) const
    {
        return std::dynamic_pointer_cast<WhisperThreadVM>(panel.Items()->At(row));
    }

    // Conversation windows are top-level, and a leftover one would be counted by OpenWindows in
    // the next test. So after the shared state is undone this waits up to two seconds for them to
    // go.
    void TearDown() override
    {
        panel.Clear();
        Corvane::MainPage::User.reset();
        qunsetenv("CORVANE_DEVICE_FAMILY");
        WaitUntil([] { return OpenWindows().isEmpty(); }, 2000);
    }

    static QList<Platform::SecondaryView*> OpenWindows()
    {
        QList<Platform::SecondaryView*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* view = qobject_cast<Platform::SecondaryView*>(widget);
            // A closed window may exist a little longer until its deletion is processed, so only
            // visible ones count as open.
            if (view && view->isVisible())
                open.append(view);
        }
        return open;
    }

    QList<Corvane::WhisperDialog*> VisibleDialogs() const
    {
        // Dialogs are looked up among the panel's children; a closed one can still be there,
        // hidden, and is filtered out.
        QList<Corvane::WhisperDialog*> open = panel.findChildren<Corvane::WhisperDialog*>();
        open.removeIf([](const QWidget* dialog) { return !dialog->isVisible(); });
        return open;
    }

    // Calls the click handler directly, so the list need not be shown or laid out.
    void Click(int row) { panel.LV_ItemClick(panel.Items()->index(row)); }

    PanelBench bench;
    WhisperUC panel;
    QList<qint64> totals;
};

TEST_F(WhisperUCTest, FirstPageListsTheThreadsAndReportsTheirUnreadTotal)
{
    bench.gql.AnswerFixture(ThreadsOperation);
    CorvaneTest::Run(panel.LoadData());
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    EXPECT_EQ(totals, QList<qint64>{1});
    EXPECT_EQ(panel.Items()->Type(), Corvane::MyCollectionType::WhisperThreads);
    EXPECT_EQ(panel.Items()->Cursor(), "1588000000") << "the oldest thread's cursor asks for the older ones";
    EXPECT_TRUE(panel.PR->isHidden());
    const auto sent = bench.Operations(ThreadsOperation);
    ASSERT_EQ(sent.size(), 1);
    // The first page is asked for without a cursor; a missing one and an explicit null are both
    // accepted.
    EXPECT_TRUE(sent[0]["variables"].value("cursor", Json()).is_null());
}

TEST_F(WhisperUCTest, EveryChangeReportsTheTotalAlsoZero)
{
    Load(threads({{"100_601", 0}, {"100_602", 0}}));
    EXPECT_EQ(Ids().size(), 2);
    EXPECT_EQ(totals, QList<qint64>{0}) << "a load always reports its total";

    Global::NoticeWhisper(whisper("100_602"));
    // Read straight after the event: a whisper on a listed thread is counted at once, whereas a
    // read mark has to be waited for.
    EXPECT_EQ(totals, (QList<qint64>{0, 1}));
    Global::MarkAsRead("100_602");
    ASSERT_TRUE(WaitUntil([&] { return totals.size() == 3; }, 5000));
    EXPECT_EQ(totals.last(), 0);

    bench.gql.AnswerFixture(MarkAllOperation);
    panel.MarkReadBtn->click();
    // The counts are already zero at this point, yet a fourth report must come.
    ASSERT_TRUE(WaitUntil([&] { return totals.size() == 4; }, 5000));
    EXPECT_EQ(totals.last(), 0);
}

TEST_F(WhisperUCTest, FailedOrEmptyReloadKeepsTheRows)
{
    Load(threads({{"100_601", 2}, {"100_602", 3}}));
    ASSERT_EQ(totals, QList<qint64>{5});
    // An empty reply succeeds and leaves the rows, so 2 + 3 = 5 is reported a second time. The
    // refused load further down also leaves the rows but reports nothing.
    Load(threads({}));
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    EXPECT_EQ(totals, (QList<qint64>{5, 5})) << "the rows kept are reported again";
    bench.Refuse(ThreadsOperation);
    CorvaneTest::Run(panel.LoadData());
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    EXPECT_TRUE(panel.PR->isHidden());
    EXPECT_EQ(totals, (QList<qint64>{5, 5}));
}

TEST_F(WhisperUCTest, WhisperMovesItsThreadUpAndCountsIt)
{
    Load(threads({{"100_601", 1}, {"100_602", 0}, {"100_603", 2}}));
    totals.clear();
    Global::NoticeWhisper(whisper("100_602"));

    // The thread moves from the second place to the top and the others keep their order. The total
    // goes from 1 + 0 + 2 = 3 to 4.
    EXPECT_EQ(Ids(), (QStringList{"100_602", "100_601", "100_603"}));
    EXPECT_EQ(totals, QList<qint64>{4});
    const auto thread = Row(0);
    EXPECT_EQ(thread->Data->UnreadMessagesCount, 1);
    EXPECT_TRUE(thread->HasUnreadMsg());
    const auto last = thread->LastMessage();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Id, "m-9");
    EXPECT_EQ(last->Content->ContentContent, "hello Kappa");
    ASSERT_EQ(last->Content->Emotes.size(), 1);
    EXPECT_EQ(last->Content->Emotes[0].Id, "25");
    EXPECT_EQ(last->Content->Emotes[0].EmoteId, "25");
    EXPECT_EQ(last->Content->Emotes[0].From, 6);
    EXPECT_EQ(last->Content->Emotes[0].To, 10);
    EXPECT_EQ(last->SentAt, QDateTime::fromSecsSinceEpoch(1589000100, QTimeZone::utc()));
    EXPECT_EQ(last->From->Id, "602") << "an id sent as a number is read as its text";
}

// A notification that is malformed in a single way; the name becomes part of the test's name.
struct DroppedCase {
    const char* name;
    Json notification;
};

class DroppedWhisperTest : public WhisperUCTest, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedWhisperTest, ChangesNothing)
{
    Load(threads({{"100_601", 1}, {"100_602", 0}}));
    totals.clear();
    Global::NoticeWhisper(GetParam().notification);
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    EXPECT_EQ(Row(1)->Data->UnreadMessagesCount, 0);
    // The dropped whisper must not leave a message behind either, even though its thread is
    // listed.
    EXPECT_FALSE(Row(1)->LastMessage());
    EXPECT_TRUE(totals.isEmpty());
}

// Takes the object by value, so the caller's copy stays whole. With two names it removes the inner
// key and keeps the outer object.
Json without(Json object, const char* path0, const char* path1 = nullptr)
{
    if (path1)
        object[path0].erase(path1);
    else
        object.erase(path0);
    return object;
}

// Sets or replaces one top-level key; giving "tags" replaces the whole object, its login included.
Json with(Json object, const char* key, Json value)
{
    object[key] = std::move(value);
    return object;
}

// In turn: no thread to file it under, emotes as an object where a list belongs, a time that is
// text, and a list in place of the notification. The first three are otherwise usable, so the one
// defect must cause the drop.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedWhisperTest,
    ::testing::Values(DroppedCase{"NoThreadId", without(whisper("100_602"), "thread_id")},
                      DroppedCase{"EmotesNotAList", with(whisper("100_602"), "tags", {{"emotes", {{"id", 1}}}})},
                      DroppedCase{"TimeNotANumber", with(whisper("100_602"), "sent_ts", "yesterday")},
                      DroppedCase{"NotAnObject", Json::array({1, 2})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WhisperUCTest, WhisperWithoutEmotesIsAWhisperWithoutEmotes)
{
    // Missing emotes and missing tags altogether are both accepted, unlike emotes of the wrong
    // kind. The list is reloaded each round, which sets the counts back to 0 so that 1 is right
    // both times.
    for (const Json& notification : {without(whisper("100_602"), "tags", "emotes"), without(whisper("100_601"), "tags")}) {
        Load(threads({{"100_601", 0}, {"100_602", 0}}));
        Global::NoticeWhisper(notification);
        ASSERT_EQ(Row(0)->Data->Id, QString::fromStdString(notification["thread_id"].get<std::string>()));
        EXPECT_EQ(Row(0)->Data->UnreadMessagesCount, 1);
        ASSERT_TRUE(Row(0)->LastMsg());
        EXPECT_EQ(Row(0)->LastMsg()->Content, "hello Kappa");
        EXPECT_TRUE(Row(0)->LastMsg()->Emoticons->isEmpty());
    }
}

TEST_F(WhisperUCTest, WhisperBeforeAnyLoadLoadsTheFirstPage)
{
    bench.gql.AnswerJson(ThreadsOperation, threads({{"100_601", 1}}));
    // There is no list to put the whisper in yet, so it sets off a load. The total stays at the
    // service's 1; adding the whisper on top would give 2.
    Global::NoticeWhisper(whisper("100_601"));
    ASSERT_TRUE(WaitUntil([&] { return panel.Items() != nullptr; }, 5000));
    EXPECT_EQ(Ids(), QStringList{"100_601"});
    EXPECT_EQ(totals, QList<qint64>{1}) << "the service's count already holds the whisper";
}

TEST_F(WhisperUCTest, ThreadReadElsewhereClearsItsCount)
{
    Load(threads({{"100_601", 2}, {"100_602", 3}}));
    totals.clear();
    Global::MarkAsRead("100_602");
    EXPECT_TRUE(totals.isEmpty()) << "the mark is handled on the panel's own turn";
    ASSERT_TRUE(WaitUntil([&] { return !totals.isEmpty(); }, 5000));
    EXPECT_EQ(totals, QList<qint64>{2});
    EXPECT_EQ(Row(1)->Data->UnreadMessagesCount, 0);

    // A thread that is not listed changes no count, so no total is reported. The short wait gives
    // a late report time to arrive.
    Global::MarkAsRead("100_999");
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(totals, QList<qint64>{2});
}

class MarkAllTest : public WhisperUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MarkAllTest, MarkAllClearsEveryCountOnceTheServiceAgrees)
{
    const bool accepted = GetParam();
    Load(threads({{"100_601", 2}, {"100_602", 3}}));
    totals.clear();
    if (accepted)
        bench.gql.AnswerFixture(MarkAllOperation);
    else
        bench.Refuse(MarkAllOperation);
    panel.MarkReadBtn->click();
    // The request is awaited on its own first; for a refusal, the absence of a total means nothing
    // until the service has been asked.
    ASSERT_TRUE(WaitUntil([&] { return !bench.Operations(MarkAllOperation).isEmpty(); }, 5000));
    // When refused, this is expected to run out after 200 ms: it gives a wrong report time to show
    // up.
    WaitUntil([&] { return !totals.isEmpty(); }, accepted ? 5000 : 200);
    if (accepted)
        EXPECT_EQ(totals, QList<qint64>{0});
    else
        EXPECT_TRUE(totals.isEmpty());
    EXPECT_EQ(Row(0)->Data->UnreadMessagesCount, accepted ? 0 : 2);
    EXPECT_EQ(Row(1)->Data->UnreadMessagesCount, accepted ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkAllTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Accepted" : "Refused"; });

namespace WF = WhisperFixtures;

// A hundred seconds before the time in `whisper`, so a message dated with it is older than that
// notification.
const QDateTime Earlier = QDateTime::fromSecsSinceEpoch(1589000000, QTimeZone::utc());

TEST_F(WhisperUCTest, WhisperOnAThreadNotListedBringsItInOnTop)
{
    Load(threads({{"100_601", 0}}));
    totals.clear();
    // The panel fetches an unlisted thread through the messages operation. The reply has no unread
    // messages, so any count seen later comes from the whispers themselves.
    bench.gql.AnswerJson(WF::MessagesOperation,
                         WF::MessagesReply(WF::Thread("100_777", {WF::Message("m-1", "601", "earlier", Earlier)})));
    Global::NoticeWhisper(whisper("100_777"));
    // Arrives before the first fetch is answered, with its own id, so it has to be kept and
    // counted without a second request.
    Global::NoticeWhisper(with(whisper("100_777"), "message_id", "m-10"));

    ASSERT_TRUE(WaitUntil([&] { return Ids().size() == 2; }, 5000));
    EXPECT_EQ(Ids(), (QStringList{"100_777", "100_601"}));
    EXPECT_EQ(bench.Operations(WF::MessagesOperation).size(), 1) << "the second whisper waits for the first fetch";
    // The fetched thread starts at 0 and the two held whispers bring it to 2, reported once as a
    // single total.
    EXPECT_EQ(Row(0)->Data->UnreadMessagesCount, 2);
    EXPECT_EQ(Row(0)->LastMessage()->Id, "m-10");
    EXPECT_EQ(totals, QList<qint64>{2});
}

TEST_F(WhisperUCTest, OwnAndRepeatedWhispersAreNotCounted)
{
    Load(WF::ThreadsReply({WF::Thread("100_601", {}), WF::Thread("100_602", {})}));
    totals.clear();
    // Sent by id 100, the viewer. It becomes the thread's last message and still reports a total,
    // but adds nothing to the count.
    Global::NoticeWhisper(WF::Notification("100_602", "m-1", "mine", Earlier, "100"));
    EXPECT_EQ(Ids(), (QStringList{"100_602", "100_601"})) << "the viewer's own whisper still moves its thread up";
    EXPECT_EQ(Row(0)->Data->UnreadMessagesCount, 0);
    EXPECT_EQ(Row(0)->LastMsg()->Content, "mine");

    const Json reply = WF::Notification("100_601", "m-2", "hi", Earlier);
    Global::NoticeWhisper(reply);
    // The same message id again. It is neither counted nor stored twice and reports no total, so
    // `totals` ends as 0 for the viewer's whisper and 1 for the reply.
    Global::NoticeWhisper(reply);
    EXPECT_EQ(Row(0)->Data->UnreadMessagesCount, 1);
    EXPECT_EQ(Row(0)->Data->Messages->Edges.size(), 1);
    EXPECT_EQ(totals, (QList<qint64>{0, 1}));
}

TEST_F(WhisperUCTest, RowsShowTheirThreadThroughTheMessageControl)
{
    Load(WF::ThreadsReply({WF::Thread("100_601", {WF::Message("m-1", "601", "see you Kappa", Earlier)}, 2),
                           WF::Thread("100_602", {WF::Message("m-2", "100", "bye", Earlier)}, 0)}));
    panel.resize(320, 400);
    panel.show();
    // Looks the widget up anew on each call, because rows change places and a kept pointer would
    // follow the thread instead of the row number.
    const auto rowWidget = [&](int row) {
        return qobject_cast<Corvane::WhisperThreadRow*>(panel.LV->indexWidget(panel.Items()->index(row)));
    };
    ASSERT_TRUE(rowWidget(0) && rowWidget(1));
    // The message text is rendered some time after the row is made, so font and text are checked
    // only once both paragraphs exist.
    ASSERT_TRUE(WaitUntil([&] { return rowWidget(0)->LastMsgTB->Paragraph() && rowWidget(1)->LastMsgTB->Paragraph(); }));
    EXPECT_EQ(rowWidget(0)->NameTB->text(), "Delta") << "the participant who is not the viewer";
    EXPECT_EQ(rowWidget(0)->CountTB->text(), "2");
    EXPECT_TRUE(rowWidget(0)->UnreadMarker->isVisibleTo(rowWidget(0)));
    EXPECT_EQ(rowWidget(0)->LastMsgTB->FontWeight(), QFont::Bold);
    EXPECT_EQ(rowWidget(0)->LastMsgTB->Document()->toPlainText(), "see you Kappa") << "no name before the text";
    EXPECT_FALSE(rowWidget(1)->UnreadMarker->isVisibleTo(rowWidget(1)));
    EXPECT_EQ(rowWidget(1)->LastMsgTB->FontWeight(), QFont::Normal);

    // Thread 100_602 goes from read to one unread and takes row 0, so the same widget must change
    // its text, count and weight.
    Global::NoticeWhisper(WF::Notification("100_602", "m-3", "back again", Earlier));
    ASSERT_EQ(rowWidget(0)->Thread()->Data->Id, "100_602") << "the row's widget moves with its thread";
    // The document may be absent while the new text is being made, so it is tested before it is
    // read.
    ASSERT_TRUE(WaitUntil([&] {
        return rowWidget(0)->LastMsgTB->Document() && rowWidget(0)->LastMsgTB->Document()->toPlainText() == "back again";
    }));
    EXPECT_EQ(rowWidget(0)->LastMsgTB->FontWeight(), QFont::Bold);
    EXPECT_EQ(rowWidget(0)->CountTB->text(), "1");
}

class ArchiveTest : public WhisperUCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArchiveTest, TheRowGoesOnlyOnceTheServiceAgrees)
{
    const bool accepted = GetParam();
    Load(threads({{"100_601", 0}, {"100_602", 0}}));
    if (accepted)
        bench.gql.AnswerFixture(WF::ArchiveOperation);
    else
        bench.Refuse(WF::ArchiveOperation);
    // Archiving starts at the row's own model, and the panel has to drop the row in response.
    CorvaneTest::Run(Row(0)->Archive_Click());
    EXPECT_EQ(Ids(), accepted ? QStringList{"100_602"} : (QStringList{"100_601", "100_602"}));
    ASSERT_EQ(bench.Operations(WF::ArchiveOperation).size(), 1);
    EXPECT_EQ(bench.Operations(WF::ArchiveOperation)[0]["variables"]["input"]["threadID"], "100_601");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Accepted" : "Refused"; });

// Goes from the window through its frame and page to the conversation control. Any step of an
// unexpected kind gives null, which the caller asserts on.
Corvane::WhisperMsgUC* ConversationIn(Platform::SecondaryView* view)
{
    auto* frame = view ? qobject_cast<Platform::Frame*>(view->Content()) : nullptr;
    auto* page = frame ? qobject_cast<Corvane::WhisperMsgView*>(frame->Content()) : nullptr;
    return page ? page->WhisperUC : nullptr;
}

TEST_F(WhisperUCTest, AThreadOpensInOneWindowUntilThatWindowCloses)
{
    Load(WF::ThreadsReply({WF::Thread("100_601", {}, 1)}));
    bench.gql.AnswerJson(WF::MessagesOperation,
                         WF::MessagesReply(WF::Thread("100_601", {WF::Message("m-1", "601", "hi", Earlier)})));
    bench.gql.AnswerFixture(WF::MarkReadOperation);
    Click(0);
    // The second click must find the window already registered for the thread in `Global::Views`
    // and open no other.
    Click(0);
    ASSERT_EQ(OpenWindows().size(), 1);
    Platform::SecondaryView* first = OpenWindows().front();
    EXPECT_EQ(Global::Views.value("100_601"), first->Id());
    EXPECT_EQ(first->windowTitle(), "Delta");
    EXPECT_EQ(first->minimumSize(), QSize(250, 300));
    EXPECT_EQ(first->size(), QSize(320, 600));
    Corvane::WhisperMsgUC* conversation = ConversationIn(first);
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(WaitUntil([&] { return !conversation->Groups().isEmpty(); }));
    EXPECT_EQ(conversation->ThreadId(), "100_601");
    // The thread was loaded with one unread whisper; the conversation marks it read and the
    // panel's row follows, which ties the two controls together.
    ASSERT_TRUE(WaitUntil([&] { return Row(0)->Data->UnreadMessagesCount == 0; })) << "opening reads the thread";
    EXPECT_EQ(bench.Operations(WF::MessagesOperation).size(), 1) << "the second click opened nothing";

    // Copied before the close, since the window may not be used after it.
    const int firstId = first->Id();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible.
    const QPointer<Corvane::WhisperMsgUC> closing(conversation);
    first->close();
    EXPECT_FALSE(Platform::SecondaryView::FromId(firstId));
    EXPECT_FALSE(Global::Views.contains("100_601"));
    // Deferred deletions wait for the event loop; this carries them out now, so the check below
    // does not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "nothing of a closed window stays behind";
    Click(0);
    ASSERT_EQ(OpenWindows().size(), 1);
    // A new id shows that a fresh window was made and that the closed one was not brought back.
    EXPECT_NE(OpenWindows().front()->Id(), firstId);
    EXPECT_EQ(Global::Views.value("100_601"), OpenWindows().front()->Id());
}

TEST_F(WhisperUCTest, TheConsoleLayoutOpensADialogEveryTime)
{
    // The device family is read from this variable and selects the dialog layout. TearDown removes
    // it again, as it holds for the whole process.
    qputenv("CORVANE_DEVICE_FAMILY", "Windows.Xbox");
    Load(WF::ThreadsReply({WF::Thread("100_601", {})}));
    bench.gql.AnswerJson(WF::MessagesOperation,
                         WF::MessagesReply(WF::Thread("100_601", {WF::Message("m-1", "601", "hi", Earlier)})));
    bench.gql.AnswerFixture(WF::MarkReadOperation);
    // The second round shows that a closed dialog does not block the next one; within a round, the
    // second click must not stack another on top.
    for (int round = 0; round < 2; ++round) {
        Click(0);
        Click(0);
        const auto dialogs = VisibleDialogs();
        ASSERT_EQ(dialogs.size(), 1);
        ASSERT_TRUE(WaitUntil([&] { return !dialogs[0]->WhisperUC->Groups().isEmpty(); }));
        EXPECT_TRUE(OpenWindows().isEmpty());
        dialogs[0]->CloseBtn->click();
        ASSERT_TRUE(VisibleDialogs().isEmpty());
    }
}

TEST_F(WhisperUCTest, SignOutEmptiesTheListAndClosesEveryConversation)
{
    Load(WF::ThreadsReply({WF::Thread("100_601", {}, 3)}));
    bench.gql.AnswerJson(WF::MessagesOperation, WF::MessagesReply(WF::Thread("100_601", {})));
    Click(0);
    ASSERT_EQ(OpenWindows().size(), 1);
    const int id = OpenWindows().front()->Id();
    totals.clear();

    // The checks follow without a wait, so the panel must have emptied itself and closed the
    // windows by the time the signal returns.
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    EXPECT_EQ(panel.Items(), nullptr);
    EXPECT_EQ(panel.LV->model(), nullptr);
    EXPECT_TRUE(Global::Views.isEmpty());
    // The three unread whispers leave with the list, and the new total of zero is reported.
    EXPECT_EQ(totals, QList<qint64>{0});
    EXPECT_FALSE(Platform::SecondaryView::FromId(id));
    // A late whisper after sign-out must not open a conversation.
    Global::NoticeWhisper(whisper("100_601"));
    EXPECT_TRUE(OpenWindows().isEmpty());
}

TEST_F(WhisperUCTest, AnotherAccountStartsFromAnEmptyList)
{
    Load(WF::ThreadsReply({WF::Thread("100_601", {}, 3)}));
    bench.gql.AnswerJson(WF::MessagesOperation, WF::MessagesReply(WF::Thread("100_601", {})));
    Click(0);
    ASSERT_EQ(OpenWindows().size(), 1);
    totals.clear();

    // The changed login is what sets this apart from the failed reload above: there the rows stay,
    // here they belong to another account and must go even though the load is refused.
    panel.ViewerLogin = QStringLiteral("other");
    bench.Refuse(ThreadsOperation);
    CorvaneTest::Run(panel.LoadData());
    EXPECT_EQ(panel.Items(), nullptr) << "nothing of the last account stays, even when the new list fails";
    EXPECT_TRUE(Global::Views.isEmpty());
    EXPECT_EQ(totals, QList<qint64>{0});
    // The map is emptied at once, but the window itself may take a few turns of the event loop to
    // close.
    EXPECT_TRUE(WaitUntil([&] { return OpenWindows().isEmpty(); }));
}

} // namespace
