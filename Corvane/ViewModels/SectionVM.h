#pragma once

#include "Data/Section.h"
#include "ViewModels/ItemVM.h"

#include <QList>

#include <memory>

namespace Corvane {

// One shelf of the discover page: its title, the width of its thumbnails and its items.
class SectionVM : public ItemVM {
    Q_OBJECT
public:
    explicit SectionVM(std::shared_ptr<CorvaneApi::Data::Section> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::Section> Data;

    // The shelf's items as view models, new ones on every call, in order: a clip, video,
    // category or stream becomes its view model; any other node a null entry.
    QList<ItemPtr> Items() const;
};

} // namespace Corvane
