#pragma once

// Helpers shared by the paged-list tests: items of each list kind made from an id, and the
// parameters of a kind read from a case file.

#include "Data/MyCollection.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace CollectionFixtures {

// A view model of the kind's item type whose record has the id `id`.
Corvane::ItemPtr MakeItem(Corvane::MyCollectionType kind, const QString& id);

// The kind's parameter struct: the cursor, then the case's members ("Sort", "Tags", "Game",
// "Login" ... as numbers, lists and texts; a missing list is none).
Corvane::MyCollectionParams ParamsOf(Corvane::MyCollectionType kind, const nlohmann::ordered_json& params,
                                     std::optional<QString> cursor);

// Every member of `expected` is in `actual` with the same value (objects compared member by
// member, recursively; everything else exactly).
bool ContainsAll(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected);

} // namespace CollectionFixtures
