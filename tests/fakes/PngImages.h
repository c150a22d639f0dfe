#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace CorvaneFakes {

// The image as PNG bytes, as a picture server sends it.
QByteArray PngBytes(const QImage& image);
// A width x height picture of one colour, as PNG bytes.
QByteArray SolidPng(int width, int height, const QColor& color);

} // namespace CorvaneFakes
