/*
 * Keeps _rows, pairs of group and item index, as the flat view of _groups, and answers the model's
 * questions through those pairs. The pairs are only valid for the groups they were built from, so
 * Flatten must follow every change of _groups.
 */
#include "Data/GroupedItemList.h"

#include "Data/ItemList.h"

namespace Corvane {

GroupedItemList::GroupedItemList(QList<GroupList> groups, QObject* parent)
    : QAbstractListModel(parent), _groups(std::move(groups))
{
    Flatten();
}

void GroupedItemList::SetGroups(QList<GroupList> groups)
{
    // Both lists change inside the reset, so a view does not read old pairs against the new
    // groups.
    beginResetModel();
    _groups = std::move(groups);
    Flatten();
    endResetModel();
}

void GroupedItemList::Flatten()
{
    _rows.clear();
    for (int group = 0; group < _groups.size(); ++group) {
        // Two groups with 2 and 0 items give {0,-1}, {0,0}, {0,1}, {1,-1}.
        _rows.append({ group, -1 });
        for (int item = 0; item < _groups[group].Items.size(); ++item)
            _rows.append({ group, item });
    }
}

int GroupedItemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant GroupedItemList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size())
        return {};
    const Row& row = _rows[index.row()];
    const GroupList& group = _groups[row.Group];
    switch (role) {
    case IsHeaderRole:
        return row.Item < 0;
    case ItemList::ItemRole:
        return QVariant::fromValue(row.Item < 0 ? ItemPtr() : group.Items[row.Item]);
    case Qt::DisplayRole:
        return row.Item < 0 ? QVariant(group.Title) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags GroupedItemList::flags(const QModelIndex& index) const
{
    if (IsHeader(index))
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

bool GroupedItemList::IsHeader(const QModelIndex& index)
{
    // An invalid index yields an empty variant, which reads as false.
    return index.data(IsHeaderRole).toBool();
}

} // namespace Corvane
