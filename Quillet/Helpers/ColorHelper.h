#pragma once

#include <QColor>
#include <QImage>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace Quillet::Helpers {

// The picture could not be fetched or decoded, was too large, or has no pixels.
class ColorHelperError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ColorHelper {

// The largest download GetDominantColor takes, in bytes.
constexpr qint64 MaxDownloadBytes = 16 * 1024 * 1024;

// The average colour of the picture at an http or https address, opaque. Throws
// ColorHelperError for any other address, a failed or oversized download, a picture that does
// not decode, and a picture of no pixels.
QCoro::Task<QColor> GetDominantColor(QUrl url);

// The average red, green and blue of the image's pixels (alpha ignored), opaque; the sums are
// 64-bit, so no picture is large enough to overflow them. Throws ColorHelperError for an image
// of no pixels.
QColor AverageColor(const QImage& image);

// Light when (red × 299 + green × 587 + blue × 114) / 1000 is 125 or more.
bool IsLightColor(const QColor& c);

} // namespace ColorHelper

} // namespace Quillet::Helpers
