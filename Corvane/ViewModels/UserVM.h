#pragma once

#include "GplData/Models/UserNode.h"
#include "ViewModels/ItemVM.h"

#include <memory>

namespace Corvane {

// A channel of a follower or followed-channel list; opening it shows the channel page.
class UserVM : public ItemVM {
    Q_OBJECT
public:
    explicit UserVM(std::shared_ptr<CorvaneApi::GplData::Models::UserNode> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Data;

    QString ItemId() const override;
};

} // namespace Corvane
