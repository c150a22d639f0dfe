#include "IconTheme.h"

#include <QAbstractButton>
#include <QDir>
#include <QToolButton>

// The resource of a static library is registered by hand, outside any namespace.
static void InitIconsResource()
{
    Q_INIT_RESOURCE(Icons);
}

namespace Platform::IconTheme {

namespace {

const QString BundledFolder = QStringLiteral(":/corvane-icons");

} // namespace

void Install()
{
    InitIconsResource();
    QStringList paths = QIcon::fallbackSearchPaths();
    if (!paths.contains(BundledFolder)) {
        paths.append(BundledFolder);
        QIcon::setFallbackSearchPaths(paths);
    }
    // Without a desktop session no theme is named, and then no theme lookup happens at all;
    // the base theme every desktop theme inherits lets the lookup reach the bundled set.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
}

QStringList BundledNames()
{
    InitIconsResource();
    QStringList names;
    for (const QString& file : QDir(BundledFolder).entryList({ QStringLiteral("*.svg") }, QDir::Files))
        names.append(file.chopped(4));
    return names;
}

void SetGlyph(QAbstractButton* button, const QString& iconName, const QString& text)
{
    button->setIcon(QIcon::fromTheme(iconName));
    button->setToolTip(text);
    button->setAccessibleName(text);
    // A tool button keeps the text for its menu and shortcuts and shows the icon alone.
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        tool->setText(text);
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setText(QString());
    }
}

} // namespace Platform::IconTheme
