#pragma once

#include <QColor>

#include <optional>

namespace Platform {

enum class UIColorType { Accent };

// The colours the desktop asks applications to use. The accent is the desktop portal's
// "accent-color" (org.freedesktop.appearance) when a portal on the session bus answers with
// one, otherwise the application palette's highlight colour.
class UISettings {
public:
    QColor GetColorValue(UIColorType type) const;

    // The portal's accent alone: nullopt without a session bus, without a portal, or when the
    // portal has no accent colour (its components lie outside 0 to 1).
    static std::optional<QColor> PortalAccentColor();

    // The desktop's light or dark preference (the portal's "color-scheme"): true for dark,
    // false for light, nullopt when the desktop states none.
    static std::optional<bool> PrefersDark();
};

} // namespace Platform
