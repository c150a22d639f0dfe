#pragma once

#include "GplData/RecommendedStreams.h"

#include <memory>

namespace Corvane {

// A recommended channel in the side pane.
class SideRecmdChannelVM {
public:
    std::shared_ptr<CorvaneApi::GplData::RecommendedChannelNode> Data;
};

} // namespace Corvane
