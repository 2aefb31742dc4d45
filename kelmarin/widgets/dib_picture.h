// A DIB image as a top-down Qt image for the windows to paint.
#pragma once

#include <QImage>

#include "batch/dib_image.h"

namespace kelmarin {

// A copy; null for an empty image.
inline QImage PictureOf(const DibImage& dib) {
  if (!dib) return {};
  const QImage rows(dib.pixels(), dib.width(), dib.height(), dib.stride(), QImage::Format_BGR888);
  return rows.mirrored(false, true);  // the DIB's rows run bottom-up
}

}  // namespace kelmarin
