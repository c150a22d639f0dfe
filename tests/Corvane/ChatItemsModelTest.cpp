#include "Data/ChatItemsModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Corvane;
using namespace std::chrono_literals;

ChatItem Line(const QString& id)
{
    auto msg = std::make_shared<CorvaneApi::Data::ChatMessage>();
    msg->Id = id;
    return std::make_shared<ChatMessageVM>(msg);
}

QString IdAt(const ChatItemsModel& model, int row)
{
    const auto item = model.data(model.index(row), ChatItemsModel::ItemRole).value<ChatItem>();
    if (const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item))
        return (*line)->Data()->Id;
    return std::get<QString>(item);
}

TEST(ChatItemsModelTest, EachBatchIsOneInsertAndOneRemove)
{
    ChatItemsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.Append({ Line("a"), QStringLiteral("Welcome!"), Line("b") });
    model.RemoveFirst(2);

    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(IdAt(model, 0), "b");
}

TEST(ChatItemsModelTest, EmptyAndOversizedChangesAreSafe)
{
    ChatItemsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.Append({});
    model.RemoveFirst(3);
    model.Clear();
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0) << "nothing changed, nothing announced";

    model.Append({ Line("a"), Line("b") });
    model.RemoveFirst(5);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(model.data(model.index(0), ChatItemsModel::ItemRole).isValid());
}

TEST(ChatItemsModelTest, TextsShowThemselvesAndLinesGiveTheirTime)
{
    ChatItemsModel model;
    auto msg = std::make_shared<CorvaneApi::Data::ChatMessage>();
    msg->Time = 25h + 7min + 59s; // more than a day: the hours within the day
    auto line = std::make_shared<ChatMessageVM>(msg);
    model.Append({ line, QStringLiteral("Welcome!") });

    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "Welcome!");
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(line->Time(), "01:07");

    UserNoticeVM bare;
    EXPECT_FALSE(bare.HasMessage());
    EXPECT_TRUE(bare.Time().isEmpty());
}

TEST(ChatItemsModelTest, DeletionIsAnnouncedUnderItsName)
{
    ChatMessageVM line(std::make_shared<CorvaneApi::Data::ChatMessage>());
    QSignalSpy changed(&line, &ItemVM::PropertyChanged);
    line.SetIsDeletedMsg(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), "IsDeletedMsg");
    EXPECT_TRUE(line.IsDeletedMsg());
}

} // namespace
