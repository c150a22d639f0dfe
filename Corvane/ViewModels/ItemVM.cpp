/*
 * Supplies the empty default id and forwards change notices as the PropertyChanged signal.
 */
#include "ViewModels/ItemVM.h"

namespace Corvane {

ItemVM::~ItemVM() = default;

QString ItemVM::ItemId() const
{
    return {};
}

void ItemVM::NotifyPropertyChanged(const QString& name)
{
    emit PropertyChanged(name);
}

} // namespace Corvane
