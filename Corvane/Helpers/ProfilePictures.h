#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::ProfilePictures {

// A profile's round picture of `size` pixels from the shared image loader; until the picture
// has arrived (or where it cannot), the name's first letter on the accent colour. A presence
// dot of the colour given sits in the bottom right corner.
QPixmap Round(const QUrl& picture, const QString& name, int size, std::optional<QColor> dot = std::nullopt);

} // namespace Corvane::ProfilePictures
