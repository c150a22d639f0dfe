#pragma once

#include "Data/Hosting.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

class QWidget;

namespace Corvane {

// A stream a followed channel hosts; opening it plays the hosting channel.
class HostingVM : public ItemVM {
    Q_OBJECT
public:
    explicit HostingVM(std::shared_ptr<CorvaneApi::Data::Hosting> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::Hosting> Data;

    QString ItemId() const override;
    // The item's tooltip: "#" and the tags joined with ", ".
    QString Tags() const;
    // The thumbnail area keeps 16:9.
    void ThumbGrid_SizeChanged(QWidget* thumb) const;
};

} // namespace Corvane
