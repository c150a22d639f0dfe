#pragma once

namespace Pellora {

// The full-screen advertisement. While one is shown, the back request belongs to it. None is
// ever shown here: the global ad switch is off from start-up and nothing asks for one, so the
// flag stays false; the main page still honours it.
class FullAds {
public:
    static inline bool AdShown = false;
};

} // namespace Pellora
