#pragma once

#include "ViewModels/GroupList.h"

#include <QAbstractListModel>
#include <QList>

namespace Corvane {

// Titled groups of items as one flat list for the item lists: each group is a header row (its
// title) followed by a row per item, so an empty group still shows its title. Header rows carry
// no item (role ItemList::ItemRole gives a null ItemPtr), say so through IsHeaderRole and give
// their title as their display text; they cannot be selected or clicked.
class GroupedItemList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int IsHeaderRole = Qt::UserRole + 1;

    explicit GroupedItemList(QList<GroupList> groups = {}, QObject* parent = nullptr);

    const QList<GroupList>& Groups() const { return _groups; }
    void SetGroups(QList<GroupList> groups);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static bool IsHeader(const QModelIndex& index);

private:
    struct Row {
        int Group = 0;
        int Item = -1; // -1: the group's header
    };
    void Flatten();

    QList<GroupList> _groups;
    QList<Row> _rows;
};

} // namespace Corvane
