#pragma once

#include "GplData/Models/UserNode.h"
#include "ViewModels/ItemVM.h"

#include <memory>

namespace Corvane {

// A channel found by the search page, with its stream while it is live.
class SearchChannelVM : public ItemVM {
    Q_OBJECT
public:
    explicit SearchChannelVM(std::shared_ptr<CorvaneApi::GplData::Models::UserNode> data = nullptr)
        : Data(std::move(data))
    {
    }

    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Data;

    QString ItemId() const override;
    // The channel streams and the stream is not a rerun.
    bool IsLive() const;
    // The channel streams a rerun.
    bool IsRerun() const;
    // The channel streams and its stream names a game.
    bool HasGame() const;
};

} // namespace Corvane
