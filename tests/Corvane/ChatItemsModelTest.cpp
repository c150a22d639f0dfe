/*
 * Tests the list model behind a chat, which holds message lines and plain texts in one list, and
 * the view models of its rows. Signal listeners record which row ranges the model announces, so
 * the tests check the number and extent of the notifications as well as the final content. Small
 * helpers build a line from an id and read a row back as an id or text.
 */
#include "Data/ChatItemsModel.h"


#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Corvane;
using namespace std::chrono_literals;

// The (first, last) rows of each change of one kind.
struct Changes {
    QList<std::pair<int, int>> Rows;
    // Watch counts resets in the record passed for removals, so the inserted record stays at 0.
    int Resets = 0;
};

// Both records are captured by reference and must exist as long as the model is being changed.
// Call this before the first change, as earlier signals are not recorded.
void Watch(ChatItemsModel& model, Changes& inserted, Changes& removed)
{
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&inserted](const QModelIndex&, int first, int last) { inserted.Rows.append({ first, last }); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [&removed](const QModelIndex&, int first, int last) { removed.Rows.append({ first, last }); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&removed] { ++removed.Resets; });
}

ChatItem Line(const QString& id)
{
    auto msg = std::make_shared<CorvaneApi::Data::ChatMessage>();
    msg->Id = id;
    return std::make_shared<ChatMessageVM>(msg);
}

// Gives the message id for a line and the text itself for a plain text row. std::get throws if the
// item holds any other kind.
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
    Changes inserted, removed;
    Watch(model, inserted, removed);

    // Three items in one call must be announced as one insert of rows 0 to 2, and removing two as
    // rows 0 to 1, which leaves "b" at row 0.
    model.Append({ Line("a"), QStringLiteral("Welcome!"), Line("b") });
    model.RemoveFirst(2);

    EXPECT_EQ(inserted.Rows, (QList<std::pair<int, int>>{ { 0, 2 } }));
    EXPECT_EQ(removed.Rows, (QList<std::pair<int, int>>{ { 0, 1 } }));
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(IdAt(model, 0), "b");
}

TEST(ChatItemsModelTest, EmptyAndOversizedChangesAreSafe)
{
    ChatItemsModel model;
    Changes inserted, removed;
    Watch(model, inserted, removed);

    // On an empty model, all three calls must stay silent, including Clear, which otherwise
    // announces a reset.
    model.Append({});
    model.RemoveFirst(3);
    model.Clear();
    EXPECT_TRUE(inserted.Rows.isEmpty() && removed.Rows.isEmpty() && removed.Resets == 0)
        << "nothing changed, nothing announced";

    model.Append({ Line("a"), Line("b") });
    // Asks for five of two rows: the count is cut to what exists, and the announced range is 0 to
    // 1, not 0 to 4.
    model.RemoveFirst(5);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(removed.Rows, (QList<std::pair<int, int>>{ { 0, 1 } }));
    model.Append({ Line("c") });
    model.Clear();
    EXPECT_EQ(removed.Resets, 1);
    // After the reset there is no row 0, so the lookup must yield an invalid value.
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
    // A line has no display text; its content is reached through ItemRole instead.
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    // 25 hours wrap to hour 1, and the 59 seconds are dropped without rounding up, giving "01:07".
    EXPECT_EQ(line->Time(), "01:07");

    // A notice built without a message must still answer, with an empty time.
    UserNoticeVM bare;
    EXPECT_FALSE(bare.HasMessage());
    EXPECT_TRUE(bare.Time().isEmpty());
}

TEST(ChatItemsModelTest, DeletionIsAnnouncedUnderItsName)
{
    ChatMessageVM line(std::make_shared<CorvaneApi::Data::ChatMessage>());
    QStringList changed;
    QObject::connect(&line, &ItemVM::PropertyChanged, &line, [&changed](const QString& name) { changed.append(name); });
    line.SetIsDeletedMsg(true);
    // Listeners pick out changes by this string, so it has to match the property name exactly, and
    // one change is announced once.
    EXPECT_EQ(changed, QStringList{ "IsDeletedMsg" });
    EXPECT_TRUE(line.IsDeletedMsg());
}

} // namespace
