/*
 * Reads a hosted stream's id and tag line from its shared record, empty without one, and fits its
 * thumbnail to the wide height.
 */
#include "ViewModels/HostingVM.h"

#include "ViewModels/TagLine.h"
#include "ViewModels/ThumbGrid.h"

namespace Corvane {

QString HostingVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString HostingVM::Tags() const
{
    return Data ? TagLine(Data->Tags) : QString();
}

void HostingVM::ThumbGrid_SizeChanged(QWidget* thumb) const
{
    ThumbGrid::Fit(thumb, ThumbGrid::WideHeight);
}

} // namespace Corvane
