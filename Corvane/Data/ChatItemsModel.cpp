/*
 * Holds the chat entries and wraps each change in the begin and end calls that keep attached views
 * in step. Calls that change nothing return before any signal.
 */
#include "Data/ChatItemsModel.h"

#include <algorithm>

namespace Corvane {

int ChatItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant ChatItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const ChatItem& item = _items.at(index.row());
    if (role == ItemRole)
        return QVariant::fromValue(item);
    if (role == Qt::DisplayRole) {
        if (const auto* text = std::get_if<QString>(&item))
            return *text;
    }
    return {};
}

void ChatItemsModel::Append(const QList<ChatItem>& items)
{
    if (items.isEmpty())
        return;
    // The last row is inclusive: 2 entries added to 5 become rows 5 to 6.
    beginInsertRows({}, Count(), Count() + static_cast<int>(items.size()) - 1);
    _items.append(items);
    endInsertRows();
}

void ChatItemsModel::RemoveFirst(int n)
{
    // With 4 entries, n = 10 is cut to 4 and removes rows 0 to 3.
    n = std::min(n, Count());
    if (n <= 0)
        return;
    beginRemoveRows({}, 0, n - 1);
    _items.remove(0, n);
    endRemoveRows();
}

void ChatItemsModel::Clear()
{
    if (_items.isEmpty())
        return;
    beginResetModel();
    _items.clear();
    endResetModel();
}

} // namespace Corvane
