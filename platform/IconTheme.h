#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QAbstractButton;

namespace Platform {

// Icons by their freedesktop names. The desktop's icon theme comes first; a name that theme
// lacks falls back to the small set this program carries, so QIcon::fromTheme finds the
// common names wherever the program runs, also where no desktop theme is set at all.
namespace IconTheme {

// Adds the bundled set behind the desktop's theme. Safe to call again; needs a QGuiApplication.
void Install();

// The names the bundled set draws.
QStringList BundledNames();

// Gives a button of a glyph the theme's icon, with its text as tool tip and accessible name
// in place of a text on the button.
void SetGlyph(QAbstractButton* button, const QString& iconName, const QString& text);

} // namespace IconTheme

} // namespace Platform
