#pragma once

#include "ViewModels/ChatMessageVM.h"
#include "ViewModels/UserNoticeVM.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <variant>

namespace Corvane {

// One entry of the live chat list: a chat line, a user notice, or a plain notice text
// ("Welcome!", a notice of the service, the ban text).
using ChatItem = std::variant<std::shared_ptr<ChatMessageVM>, std::shared_ptr<UserNoticeVM>, QString>;

// The live chat list, oldest first. Changes come in batches (one insert or remove per call),
// so a busy chat costs one model change per batch instead of one per line.
class ChatItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // data(index, ItemRole) gives the entry as a QVariant holding a ChatItem.
    static constexpr int ItemRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const { return static_cast<int>(_items.size()); }
    const ChatItem& At(int row) const { return _items.at(row); }
    const QList<ChatItem>& Items() const { return _items; }

    void Append(const QList<ChatItem>& items);
    // Removes the n oldest entries (all of them when n is larger than the list).
    void RemoveFirst(int n);
    void Clear();

private:
    QList<ChatItem> _items;
};

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::ChatItem)
