/*
 * Shows a widget, asks for activation and reports whether its window became active.
 */
#include "WidgetInput.h"

#include "WaitUntil.h"

namespace WidgetInput {

bool ShowActive(QWidget* widget)
{
    widget->show();
    widget->activateWindow();
    return CorvaneFakes::WaitUntil([widget] { return widget->isActiveWindow(); }, 2000);
}

} // namespace WidgetInput
