/*
 * Reads a category's id, tag line and drop state from its shared record, giving empty or false
 * without one, and fits its thumbnail to the box-art height.
 */
#include "ViewModels/GameVM.h"

#include "ViewModels/TagLine.h"
#include "ViewModels/ThumbGrid.h"

namespace Corvane {

QString GameVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString GameVM::Tags() const
{
    return Data ? TagLine(Data->Tags) : QString();
}

bool GameVM::HasDrop() const
{
    return Data && !Data->ActiveDropCampaigns.isEmpty();
}

void GameVM::ThumbGrid_SizeChanged(QWidget* thumb) const
{
    ThumbGrid::Fit(thumb, ThumbGrid::BoxArtHeight);
}

} // namespace Corvane
