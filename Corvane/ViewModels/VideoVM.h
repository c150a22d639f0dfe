#pragma once

#include "Data/Video.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

class QWidget;

namespace Corvane {

// A recorded video of a list; opening it plays the video.
class VideoVM : public ItemVM {
    Q_OBJECT
public:
    explicit VideoVM(std::shared_ptr<CorvaneApi::Data::Video> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::Video> Data;

    QString ItemId() const override;
    // The item's tooltip: "#" and the tags joined with ", ".
    QString Tags() const;
    // The thumbnail area keeps 16:9.
    void ThumbGrid_SizeChanged(QWidget* thumb) const;
};

} // namespace Corvane
