#include "PlayerUC.h"

namespace Corvane {

PlayerUC::PlayerUC(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerBorder"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PlayerBorder { background: black; }"));
}

bool PlayerUC::IsFullWindow() const
{
    return window()->isFullScreen();
}

void PlayerUC::SetIsFullWindow(bool value)
{
    QWidget* top = window();
    if (value == top->isFullScreen())
        return;
    if (value)
        top->showFullScreen();
    else
        top->showNormal();
}

} // namespace Corvane
