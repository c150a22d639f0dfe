#include "Data/ItemList.h"

#include <QCoreApplication>

#include <algorithm>

namespace Corvane {

ItemList::ItemList(QObject* parent) : QAbstractListModel(parent) {}

ItemList::ItemList(QList<ItemPtr> items, QObject* parent) : QAbstractListModel(parent)
{
    for (auto& item : items) {
        if (IndexOf(item.get()) < 0)
            Watch(item);
        _items.append(std::move(item));
    }
}

ItemList::~ItemList()
{
    for (const auto& item : std::as_const(_items))
        Unwatch(item);
}

int ItemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant ItemList::data(const QModelIndex& index, int role) const
{
    if (role != ItemRole || !index.isValid() || index.row() >= Count())
        return {};
    return QVariant::fromValue(_items[index.row()]);
}

QHash<int, QByteArray> ItemList::roleNames() const
{
    return { { ItemRole, QByteArrayLiteral("item") } };
}

ItemPtr ItemList::At(int index) const
{
    return index >= 0 && index < Count() ? _items[index] : nullptr;
}

int ItemList::IndexOf(const ItemVM* item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (_items[i].get() == item)
            return i;
    }
    return -1;
}

void ItemList::Add(ItemPtr item)
{
    Insert(Count(), std::move(item));
}

void ItemList::Insert(int index, ItemPtr item)
{
    index = std::clamp(index, 0, Count());
    // An item already listed is already watched: one connection per item and list.
    if (IndexOf(item.get()) < 0)
        Watch(item);
    beginInsertRows({}, index, index);
    _items.insert(index, std::move(item));
    endInsertRows();
}

bool ItemList::Remove(const ItemVM* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

void ItemList::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    beginRemoveRows({}, index, index);
    const ItemPtr item = _items.takeAt(index);
    endRemoveRows();
    // An item listed twice keeps its connections for the row that stays.
    if (IndexOf(item.get()) < 0)
        Unwatch(item);
}

void ItemList::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    // Qt counts the destination before the move: moving down names the row after the target.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    _items.move(from, to);
    endMoveRows();
}

void ItemList::Clear()
{
    if (_items.isEmpty())
        return;
    beginResetModel();
    for (const auto& item : std::as_const(_items))
        Unwatch(item);
    _items.clear();
    endResetModel();
}

void ItemList::Watch(const ItemPtr& item)
{
    if (!item)
        return;
    ItemVM* raw = item.get();
    connect(raw, &ItemVM::PropertyChanged, this, [this, raw] { OnItemChanged(raw); });
    connect(raw, &ItemVM::RemoveRequested, this, [this, raw] { OnItemLeaving(raw); });
    connect(raw, &ItemVM::ActionRefused, this, &ItemList::ItemActionRefused);
}

void ItemList::Unwatch(const ItemPtr& item)
{
    if (item)
        disconnect(item.get(), nullptr, this, nullptr);
}

void ItemList::OnItemLeaving(ItemVM* item)
{
    // The item is inside its own signal: when this list holds its last reference, the item is
    // released from the event loop once the signal has returned.
    ItemPtr keep = At(IndexOf(item));
    if (!keep)
        return;
    Remove(item);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [keep = std::move(keep)] {}, Qt::QueuedConnection);
}

void ItemList::OnItemChanged(ItemVM* item)
{
    for (int i = 0; i < Count(); ++i) {
        if (_items[i].get() == item) {
            const QModelIndex row = index(i);
            emit dataChanged(row, row);
        }
    }
}

} // namespace Corvane
