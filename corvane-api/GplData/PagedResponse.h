#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace CorvaneApi::GplData {

// One page of a paged list: the items of one record type, already mapped (nodes that do not map
// are left out), and the cursor of the next page, absent at the end of the list.
template <class T>
struct PagedResponse {
    std::optional<QString> Cursor;
    QList<T> Data;
};

} // namespace CorvaneApi::GplData
