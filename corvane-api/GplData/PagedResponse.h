#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::GplData {

// One page of a paged list of T records (view records or reply nodes): the items already mapped,
// in order, none of them null (a node that does not map is left out), and the cursor of the next
// page, absent at the end of the list.
template <class T>
struct PagedResponse {
    std::optional<QString> Cursor;
    QList<std::shared_ptr<T>> Data;
};

} // namespace CorvaneApi::GplData
