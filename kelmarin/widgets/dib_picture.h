// A DIB image as a top-down Qt image for the windows to paint.
#pragma once

#include <QImage>
#include <algorithm>

#include "batch/dib_image.h"

namespace kelmarin {

// A copy; null for an empty image.
inline QImage PictureOf(const DibImage& dib) {
  if (!dib) return {};
  const QImage rows(dib.pixels(), dib.width(), dib.height(), dib.stride(), QImage::Format_BGR888);
  return rows.mirrored(false, true);  // the DIB's rows run bottom-up
}

// The middle of the picture, at most side pixels square, as a copy: all of a
// large picture that a screen shows at 1:1, without copying the rest.
inline QImage MiddleOf(const DibImage& dib, int side) {
  if (!dib) return {};
  const QImage rows(dib.pixels(), dib.width(), dib.height(), dib.stride(), QImage::Format_BGR888);
  const int w = std::min(dib.width(), side), h = std::min(dib.height(), side);
  return rows.copy((dib.width() - w) / 2, (dib.height() - h) / 2, w, h).mirrored(false, true);
}

}  // namespace kelmarin
