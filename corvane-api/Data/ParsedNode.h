#pragma once

#include "Data/Clip.h"
#include "Data/Game.h"
#include "Data/TwitchStream.h"
#include "Data/Video.h"
#include "GplData/Models/UserNode.h"
#include "GplData/SearchSuggestions.h"
#include "Json/Json.h"

#include <memory>
#include <variant>

namespace CorvaneApi::Data {

// What one untyped reply node turns into: nothing for a null node, a view record or a typed
// node by its type name, or the node itself, unchanged, when it cannot be typed.
using ParsedNode = std::variant<std::monostate, std::shared_ptr<TwitchStream>, std::shared_ptr<Video>,
                                std::shared_ptr<Clip>, std::shared_ptr<Game>, std::shared_ptr<GplData::Models::UserNode>,
                                std::shared_ptr<GplData::SearchSuggestionNode>, Json::Value>;

// Visits a ParsedNode with one lambda per kind:
//     std::visit(Overloaded{[](std::monostate) {...}, [](const std::shared_ptr<Video>& v) {...}, ...}, node);
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The record of type T, or null when the node turned into anything else.
template <class T>
std::shared_ptr<T> As(const ParsedNode& node)
{
    if (const auto* record = std::get_if<std::shared_ptr<T>>(&node))
        return *record;
    return nullptr;
}

} // namespace CorvaneApi::Data
