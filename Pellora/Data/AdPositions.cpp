/*
 * Maps a banner position to its fixed, untranslated name; a number cast to the enumeration without
 * a matching case falls through to nullopt.
 */
#include "Data/AdPositions.h"

namespace Pellora {

std::optional<QString> AdPositionName(AdPositions position)
{
    switch (position) {
    case AdPositions::Center:
        return QStringLiteral("Center");
    case AdPositions::Top:
        return QStringLiteral("Top");
    case AdPositions::Bottom:
        return QStringLiteral("Bottom");
    case AdPositions::Left:
        return QStringLiteral("Left");
    case AdPositions::Right:
        return QStringLiteral("Right");
    }
    return std::nullopt;
}

} // namespace Pellora
