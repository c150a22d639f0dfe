#pragma once

class QWidget;

// The height of an item's thumbnail area follows its width: 16:9 for streams, hosted streams,
// videos and clips, the box-art shape for categories.
namespace Corvane::ThumbGrid {

// width × 9 × 0.0625: a tile 320 wide gets a thumbnail 180 high.
double WideHeight(double width);
// width / 0.752: a category tile 188 wide gets box art 250 high.
double BoxArtHeight(double width);

// Gives the element the height `height` computes from its current width, rounded to whole
// pixels. A null element is left alone.
void Fit(QWidget* thumb, double (*height)(double));

} // namespace Corvane::ThumbGrid
