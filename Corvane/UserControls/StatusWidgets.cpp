/*
 * Builds the two widgets under the given parent, which owns them; both start hidden, so the caller
 * has to show them.
 */
#include "UserControls/StatusWidgets.h"

#include <QLabel>
#include <QProgressBar>

namespace Corvane::StatusWidgets {

QProgressBar* NewBusyBar(QWidget* parent, const QString& objectName)
{
    auto* bar = new QProgressBar(parent);
    if (!objectName.isEmpty())
        bar->setObjectName(objectName);
    // Minimum and maximum both 0 switch Qt's bar to its busy animation.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    bar->hide();
    return bar;
}

QLabel* NewStatusLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->hide();
    return line;
}

} // namespace Corvane::StatusWidgets
