#pragma once

#include "ViewModels/ItemVM.h"

#include <QAbstractListModel>
#include <QList>

namespace Corvane {

// A list model of item view models, the items source of the item grids and lists. The role
// Qt::UserRole (ItemRole) gives the row's ItemPtr. A change an item announces
// (PropertyChanged) becomes dataChanged of its row; an item that asks to leave
// (RemoveRequested) is removed. The same item may sit in several lists.
class ItemList : public QAbstractListModel {
    Q_OBJECT
signals:
    // A row's action was refused by the service (ItemVM::ActionRefused).
    void ItemActionRefused(QString message);

public:
    static constexpr int ItemRole = Qt::UserRole;

    explicit ItemList(QObject* parent = nullptr);
    explicit ItemList(QList<ItemPtr> items, QObject* parent = nullptr);
    ~ItemList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = ItemRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(_items.size()); }
    const QList<ItemPtr>& Items() const { return _items; }
    ItemPtr At(int index) const;
    // The row of the item, or -1.
    int IndexOf(const ItemVM* item) const;

    void Add(ItemPtr item);
    void Insert(int index, ItemPtr item);
    // Removes the first row of the item; false when it is not listed.
    bool Remove(const ItemVM* item);
    void RemoveAt(int index);
    // Moves a row (one move notification, not a removal and an insertion).
    void Move(int from, int to);
    void Clear();

private:
    void Watch(const ItemPtr& item);
    void Unwatch(const ItemPtr& item);
    void OnItemChanged(ItemVM* item);
    void OnItemLeaving(ItemVM* item);

    QList<ItemPtr> _items;
};

} // namespace Corvane
