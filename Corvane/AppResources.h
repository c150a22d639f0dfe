#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Corvane {

// The application's resource dictionary: named colours (a QColor) and brushes (a QBrush) that
// widgets look up when they paint, so a change of the accent colour reaches them at once.
// It starts with the accent colour "SystemAccentColor" (the desktop's accent, see UISettings), the
// accent brushes that the shell paints with, and the medium foreground brush of secondary
// text. Used on the UI thread only.
class AppResources : public QObject {
    Q_OBJECT
public:
    static AppResources& Events();

    // The entry under `key` (a QColor or a QBrush), or an invalid QVariant when there is none.
    static QVariant Value(const QString& key);
    // The colour under `key`: a colour entry, or the colour of a brush entry.
    static std::optional<QColor> Color(const QString& key);
    static void Set(const QString& key, const QVariant& value);
    static QStringList Keys();

signals:
    void ResourceChanged(const QString& key);

private:
    AppResources() = default;
};

} // namespace Corvane
