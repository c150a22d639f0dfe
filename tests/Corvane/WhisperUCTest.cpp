#include "UserControls/WhisperUC.h"

#include "PanelBench.h"

#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "ViewModels/WhisperThreadVM.h"
#include "WaitUntil.h"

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

Json threads(const QList<std::pair<std::string, qint64>>& unread)
{
    Json edges = Json::array();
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

Json whisper(const std::string& threadId)
{
    return {{"thread_id", threadId},
            {"message_id", "m-9"},
            {"body", "hello Kappa"},
            {"sent_ts", 1589000100},
            {"from_id", 602},
            {"tags", {{"login", "echo"}, {"emotes", {{{"id", "25"}, {"start", 6}, {"end", 10}}}}}}};
}

class WhisperUCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.StoreToken(QStringLiteral("viewer-token"));
        QObject::connect(&panel, &WhisperUC::UnreadCountChanged, &panel, [this](qint64 total) { totals.append(total); });
    }

    void Load(const Json& reply)
    {
        bench.gql.AnswerJson(ThreadsOperation, reply);
        CorvaneTest::Run(panel.LoadData());
    }

    QStringList Ids() const
    {
        QStringList ids;
        for (int row = 0; panel.Items() && row < panel.Items()->Count(); ++row)
            ids.append(Row(row)->Data->Id);
        return ids;
    }

    std::shared_ptr<WhisperThreadVM> Row(int row) const
    {
        return std::dynamic_pointer_cast<WhisperThreadVM>(panel.Items()->At(row));
    }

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
    EXPECT_TRUE(sent[0]["variables"].value("cursor", Json()).is_null());
}

TEST_F(WhisperUCTest, NoUnreadMessagesOnTheFirstPageReportsNothing)
{
    Load(threads({{"100_601", 0}, {"100_602", 0}}));
    EXPECT_EQ(Ids().size(), 2);
    EXPECT_TRUE(totals.isEmpty());
}

TEST_F(WhisperUCTest, FailedOrEmptyReloadKeepsTheRows)
{
    Load(threads({{"100_601", 2}, {"100_602", 3}}));
    ASSERT_EQ(totals, QList<qint64>{5});
    Load(threads({}));
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    bench.Refuse(ThreadsOperation);
    CorvaneTest::Run(panel.LoadData());
    EXPECT_EQ(Ids(), (QStringList{"100_601", "100_602"}));
    EXPECT_TRUE(panel.PR->isHidden());
    EXPECT_EQ(totals, QList<qint64>{5});
}

TEST_F(WhisperUCTest, WhisperMovesItsThreadUpAndCountsIt)
{
    Load(threads({{"100_601", 1}, {"100_602", 0}, {"100_603", 2}}));
    totals.clear();
    Global::NoticeWhisper(whisper("100_602"));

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
    EXPECT_FALSE(Row(1)->LastMessage());
    EXPECT_TRUE(totals.isEmpty());
}

Json without(Json object, const char* path0, const char* path1 = nullptr)
{
    if (path1)
        object[path0].erase(path1);
    else
        object.erase(path0);
    return object;
}

Json with(Json object, const char* key, Json value)
{
    object[key] = std::move(value);
    return object;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedWhisperTest,
    ::testing::Values(DroppedCase{"ThreadNotLoaded", whisper("100_999")},
                      DroppedCase{"NoEmotesTag", without(whisper("100_602"), "tags", "emotes")},
                      DroppedCase{"NoTags", without(whisper("100_602"), "tags")},
                      DroppedCase{"TimeNotANumber", with(whisper("100_602"), "sent_ts", "yesterday")},
                      DroppedCase{"NotAnObject", Json::array({1, 2})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WhisperUCTest, WhisperBeforeAnyLoadIsIgnored)
{
    Global::NoticeWhisper(whisper("100_601"));
    EXPECT_EQ(panel.Items(), nullptr);
    EXPECT_TRUE(totals.isEmpty());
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
    ASSERT_TRUE(WaitUntil([&] { return !bench.Operations(MarkAllOperation).isEmpty(); }, 5000));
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

} // namespace
