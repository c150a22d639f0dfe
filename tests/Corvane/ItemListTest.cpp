/*
 * Exercises ItemList as a flat Qt list model over shared item pointers. The tests check its
 * contents and the model signals for changed, moved and removed rows. They also check that the
 * list listens to its items: a property change repaints the row, and a remove request takes it
 * out.
 */
#include "Data/ItemList.h"

#include "ViewModels/GameVM.h"


#include <gtest/gtest.h>

namespace {

using namespace Corvane;

// Each call makes a separate item, and the tests tell items apart by pointer alone.
ItemPtr Item()
{
    return std::make_shared<GameVM>();
}

TEST(ItemListTest, GivesEachRowsItemUnderTheItemRole)
{
    const ItemPtr a = Item(), b = Item();
    ItemList list({ a, b });
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(1), ItemList::ItemRole).value<ItemPtr>(), b);
    EXPECT_FALSE(list.data(list.index(1), Qt::DisplayRole).isValid());
    EXPECT_EQ(list.rowCount(list.index(0)), 0) << "a flat list";
}

TEST(ItemListTest, AnItemsChangeRepaintsItsRowAndItsRequestRemovesIt)
{
    const ItemPtr a = Item(), b = Item(), c = Item();
    ItemList list({ a, b, c });
    QList<int> changed;
    QObject::connect(&list, &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex& from, const QModelIndex&) { changed << from.row(); });
    b->NotifyPropertyChanged("IsFollowed");
    EXPECT_EQ(changed, QList<int>{ 1 });

    // The local pointer keeps b alive after its removal, so it can go on emitting below.
    emit b->RemoveRequested();
    EXPECT_EQ(list.Items(), (QList<ItemPtr>{ a, c }));
    b->NotifyPropertyChanged("IsFollowed");
    emit b->RemoveRequested();
    EXPECT_EQ(changed.size(), 1) << "a removed item is no longer watched";
    EXPECT_EQ(list.Count(), 2);
}

TEST(ItemListTest, InsertsMovesAndRemovesWithTheirNotifications)
{
    const ItemPtr a = Item(), b = Item(), c = Item();
    ItemList list({ a, b });
    list.Insert(0, c);
    EXPECT_EQ(list.Items(), (QList<ItemPtr>{ c, a, b }));

    int moved = 0, removed = 0;
    QObject::connect(&list, &QAbstractItemModel::rowsMoved, [&moved] { ++moved; });
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    list.Move(2, 0);
    EXPECT_EQ(list.Items(), (QList<ItemPtr>{ b, c, a }));
    // The second argument is the row the item ends up in: b moves from row 0 to row 2, the last
    // one.
    list.Move(0, 2);
    EXPECT_EQ(list.Items(), (QList<ItemPtr>{ c, a, b }));
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(removed, 0) << "a move is not a removal and an insertion";

    EXPECT_TRUE(list.Remove(a.get()));
    EXPECT_FALSE(list.Remove(a.get()));
    EXPECT_EQ(list.IndexOf(b.get()), 1);
}

} // namespace
