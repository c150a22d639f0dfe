/*
 * Works out thumbnail heights from widths and applies them to widgets.
 */
#include "ViewModels/ThumbGrid.h"

#include <QWidget>

#include <cmath>

namespace Corvane::ThumbGrid {

double WideHeight(double width)
{
    return width * 9 * 0.0625;
}

double BoxArtHeight(double width)
{
    return width / 0.752;
}

void Fit(QWidget* thumb, double (*height)(double))
{
    // A thumb 280 wide gives 157.5, which lround takes up to 158.
    if (thumb)
        thumb->setFixedHeight(static_cast<int>(std::lround(height(thumb->width()))));
}

} // namespace Corvane::ThumbGrid
