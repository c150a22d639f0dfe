#pragma once

#include "ViewModels/ItemVM.h"

namespace Corvane {

// One login of the chatters list.
class ChatterVM : public ItemVM {
    Q_OBJECT
public:
    explicit ChatterVM(QString data) : Data(std::move(data)) {}
    QString ItemId() const override { return Data; }

    QString Data;
};

} // namespace Corvane
