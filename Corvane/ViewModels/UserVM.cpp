/*
 * Gives a listed channel its user id, empty without data.
 */
#include "ViewModels/UserVM.h"

namespace Corvane {

QString UserVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

} // namespace Corvane
