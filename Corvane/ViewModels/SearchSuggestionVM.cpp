#include "ViewModels/SearchSuggestionVM.h"

namespace Corvane {

QString SearchSuggestionVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

} // namespace Corvane
