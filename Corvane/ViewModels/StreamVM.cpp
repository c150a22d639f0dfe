/*
 * Reads a stream's id and tag line from its shared record, empty without one, and fits its
 * thumbnail to the wide height.
 */
#include "ViewModels/StreamVM.h"

#include "ViewModels/TagLine.h"
#include "ViewModels/ThumbGrid.h"

namespace Corvane {

QString StreamVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString StreamVM::Tags() const
{
    return Data ? TagLine(Data->Tags) : QString();
}

void StreamVM::ThumbGrid_SizeChanged(QWidget* thumb) const
{
    ThumbGrid::Fit(thumb, ThumbGrid::WideHeight);
}

} // namespace Corvane
