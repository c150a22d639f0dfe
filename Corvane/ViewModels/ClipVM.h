#pragma once

#include "Data/Clip.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

class QWidget;

namespace Corvane {

// A clip of a list; opening it plays the clip in the overlay.
class ClipVM : public ItemVM {
    Q_OBJECT
public:
    explicit ClipVM(std::shared_ptr<CorvaneApi::Data::Clip> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::Clip> Data;

    QString ItemId() const override;
    // "Created by " and the clip's creator.
    QString CreatedBy() const;
    // The clip names a game (the game line is shown only then).
    bool HasGame() const;
    // The thumbnail area keeps 16:9.
    void ThumbGrid_SizeChanged(QWidget* thumb) const;
};

} // namespace Corvane
