#pragma once

#include "GplData/Models/UserNode.h"

#include <memory>

namespace Corvane {

// A followed channel that is live, in the side pane.
class SideLiveStreamVM {
public:
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Data;
};

} // namespace Corvane
