#pragma once

#include <QStringList>

class QWidget;

// Every text a widget tree puts in front of the viewer, as it appears there: labels and tool
// tips rendered (rich text read as the viewer sees it), buttons without their shortcut marks,
// list rows and their tool tips. What the widgets hold but do not show is left out.
QStringList ShownTexts(const QWidget& root);

// The shown texts that name `word` without the literal `written` around it: text that was
// read as markup, or mangled, on its way to the screen.
QStringList MangledTexts(const QWidget& root, const QString& word, const QString& written);
