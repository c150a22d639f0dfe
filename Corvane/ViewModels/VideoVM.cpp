/*
 * Supplies a recorded video's list entry with its id, tooltip and thumbnail height; both texts are
 * empty without data.
 */
#include "ViewModels/VideoVM.h"

#include "ViewModels/TagLine.h"
#include "ViewModels/ThumbGrid.h"

namespace Corvane {

QString VideoVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString VideoVM::Tags() const
{
    return Data ? TagLine(Data->Tags) : QString();
}

void VideoVM::ThumbGrid_SizeChanged(QWidget* thumb) const
{
    ThumbGrid::Fit(thumb, ThumbGrid::WideHeight);
}

} // namespace Corvane
