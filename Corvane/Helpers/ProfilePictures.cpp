/*
 * Paints a circular picture on a transparent square, or a letter on a filled circle when the
 * loader returns a null pixmap, then the optional dot over it.
 */
#include "ProfilePictures.h"

#include "ImageEx.h"

#include <QPainter>
#include <QPainterPath>

namespace Corvane::ProfilePictures {

QPixmap Round(const QUrl& picture, const QString& name, int size, std::optional<QColor> dot)
{
    QPixmap round(size, size);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, size, size);
    const QPixmap loaded = Platform::ImageEx::Shared().Load(picture, QSize(size, size));
    if (!loaded.isNull()) {
        painter.setClipPath(circle);
        painter.drawPixmap(0, 0, loaded);
        // The clip ends before the dot is drawn, or the circle would cut off its outer part.
        painter.setClipping(false);
    } else {
        painter.fillPath(circle, QColor(0x77, 0x2c, 0xe8));
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name.left(1).toUpper());
    }
    if (dot) {
        // Size 30 gives a dot of 10 placed at 19, which leaves a pixel for its outline.
        const int d = std::max(6, size / 3);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(*dot);
        painter.drawEllipse(size - d - 1, size - d - 1, d, d);
    }
    return round;
}

} // namespace Corvane::ProfilePictures
