#pragma once

#include <QString>

#include <optional>

namespace Pellora {

// Where the AdsJumbo banner places its advertisement.
enum class AdPositions { Center = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

// The position's name as the banner sends it ("Center", "Top", "Bottom", "Left", "Right");
// nullopt for a value outside the enumeration, which sends no position.
std::optional<QString> AdPositionName(AdPositions position);

} // namespace Pellora
