/*
 * Derives a clip row's texts and game flag from Data and sizes its thumbnail.
 */
#include "ViewModels/ClipVM.h"

#include "ViewModels/ThumbGrid.h"

namespace Corvane {

QString ClipVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString ClipVM::CreatedBy() const
{
    // Without a clip the prefix still appears, alone.
    return QStringLiteral("Created by ") + (Data ? Data->Creator : QString());
}

bool ClipVM::HasGame() const
{
    return Data && !Data->Game.isEmpty();
}

void ClipVM::ThumbGrid_SizeChanged(QWidget* thumb) const
{
    ThumbGrid::Fit(thumb, ThumbGrid::WideHeight);
}

} // namespace Corvane
