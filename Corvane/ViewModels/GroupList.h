#pragma once

#include "ViewModels/ItemVM.h"

#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

// A titled group of items (the search page's results, the pickers' groups), with an optional
// picture shown beside the title. The items are copied in order.
class GroupList {
public:
    explicit GroupList(QList<ItemPtr> items = {}) : Items(std::move(items)) {}

    QList<ItemPtr> Items;
    QString Title;
    // The address of the group's picture; null when it has none.
    std::optional<QString> Thumbnail;

    bool HasThumbnail() const { return Thumbnail && !Thumbnail->isEmpty(); }
};

} // namespace Corvane
