// The arrow drawn: the polygon outlined in the edge colour and filled in
// the fill colour, on a painter at any scale (the preview over the view and
// the navigator) or into the picture through a black, transparent box.
#pragma once

#include <QPainter>

#include "arrow_geometry.h"
#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"

namespace kelmarin {

// Black is the box's transparent colour, so a black arrow is drawn just
// above it.
QColor ArrowColour(const Rgb& c);

// Draws the polygon in picture pixels on p (whose transform maps picture
// pixels to its device).
void DrawArrow(QPainter& p, const ArrowPolygon& polygon, const Rgb& fill, const Rgb& edge);

// Draws the arrow into the picture: the part of its box inside the picture,
// copied with CopyPixels. False when the box cannot be made.
bool PutArrow(DibImage& picture, const ArrowPolygon& polygon, const Rgb& fill, const Rgb& edge);

}  // namespace kelmarin
