#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// The thin busy bar and the status line the loading panels show above and below their lists.
namespace Corvane::StatusWidgets {

// An indeterminate bar four pixels high, without text, hidden until a load runs.
QProgressBar* NewBusyBar(QWidget* parent, const QString& objectName = {});
// A plain-text line that wraps, hidden until there is something to say.
QLabel* NewStatusLine(QWidget* parent);

} // namespace Corvane::StatusWidgets
