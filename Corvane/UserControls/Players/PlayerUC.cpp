#include "PlayerUC.h"

#include "ApplicationView.h"

namespace Corvane {

PlayerUC::PlayerUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerBorder"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PlayerBorder { background: black; }"));
    connect(&Platform::ApplicationView::GetForCurrentView(), &Platform::ApplicationView::ViewModeChanged, this,
        [this](Platform::ApplicationViewMode mode) {
            emit PiPModeChanged(mode == Platform::ApplicationViewMode::CompactOverlay);
        });
}

bool PlayerUC::IsFullWindow() const
{
    return Platform::ApplicationView::GetForCurrentView().IsFullScreenMode();
}

void PlayerUC::SetIsFullWindow(bool value)
{
    auto& view = Platform::ApplicationView::GetForCurrentView();
    if (value)
        view.TryEnterFullScreenMode();
    else
        view.ExitFullScreenMode();
}

} // namespace Corvane
