/*
 * Encodes images as PNG in memory through a buffer over a byte array; solid pictures use RGB32 and
 * so carry no transparency.
 */
#include "PngImages.h"

#include <QBuffer>

namespace CorvaneFakes {

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SolidPng(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return PngBytes(image);
}

} // namespace CorvaneFakes
