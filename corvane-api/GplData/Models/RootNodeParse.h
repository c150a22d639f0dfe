#pragma once

#include "Data/ParsedNode.h"
#include "Json/Json.h"

#include <QList>

#include <memory>
#include <type_traits>

namespace CorvaneApi::GplData::Models {

// Turns one untyped reply node into what its "__typename" names: "Stream", "Video", "Clip" and
// "Game" give their view records, "User" and "SearchSuggestion" their typed nodes. A null node
// gives nothing; any other node (not an object, no type name, another type name, a node that
// does not read or lacks a member its record needs) comes back as it was. It never throws.
::CorvaneApi::Data::ParsedNode RootNode_Parse(const Json::Value& data);

// Parses the nodes of a connection (nodes, or edges with their Node) and keeps, in order, the
// ones that give a T; a node that gives anything else is left out.
template <class T, class Items>
QList<std::shared_ptr<T>> RootNode_ParseAll(const Items& items)
{
    QList<std::shared_ptr<T>> records;
    records.reserve(items.size());
    for (const auto& item : items) {
        std::shared_ptr<T> record;
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, Json::Value>)
            record = ::CorvaneApi::Data::As<T>(RootNode_Parse(item));
        else
            record = ::CorvaneApi::Data::As<T>(RootNode_Parse(item.Node));
        if (record)
            records.push_back(std::move(record));
    }
    return records;
}

} // namespace CorvaneApi::GplData::Models
