#include "ClipPlayer.h"

namespace Corvane {

ClipPlayer::ClipPlayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClipUC"));
    hide();
}

} // namespace Corvane
