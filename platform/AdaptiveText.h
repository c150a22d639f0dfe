#pragma once

#include <QString>

namespace Platform {

// One text of a tile or toast with its layout hints; an empty style, no wrap and 0 lines are
// left out of the payload.
struct AdaptiveText {
    QString Text;
    QString HintStyle;
    bool HintWrap = false;
    int HintMaxLines = 0;

    bool operator==(const AdaptiveText&) const = default;
};

} // namespace Platform
