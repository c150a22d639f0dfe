#pragma once

#include "Data/Game.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

class QWidget;

namespace Corvane {

// A category of a list; opening it shows the category page with this view model.
class GameVM : public ItemVM {
    Q_OBJECT
public:
    explicit GameVM(std::shared_ptr<CorvaneApi::Data::Game> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::Game> Data;

    QString ItemId() const override;
    QString Tags() const;
    // The category has at least one active drop campaign.
    bool HasDrop() const;
    // The thumbnail area keeps the box-art shape.
    void ThumbGrid_SizeChanged(QWidget* thumb) const;
};

} // namespace Corvane
