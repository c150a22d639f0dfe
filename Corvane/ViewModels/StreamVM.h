#pragma once

#include "Data/TwitchStream.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

class QWidget;

namespace Corvane {

// A live stream of a list; opening it plays the broadcaster's channel live.
class StreamVM : public ItemVM {
    Q_OBJECT
public:
    explicit StreamVM(std::shared_ptr<CorvaneApi::Data::TwitchStream> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::TwitchStream> Data;

    QString ItemId() const override;
    // The item's tooltip: "#" and the tags joined with ", ".
    QString Tags() const;
    // The thumbnail area keeps 16:9.
    void ThumbGrid_SizeChanged(QWidget* thumb) const;
};

} // namespace Corvane
