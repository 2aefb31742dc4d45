// The open picture as Qt images: a view of the DIB's own rows (bottom-up, no
// copy; it must not outlive the DIB) and a top-down copy.
#pragma once

#include <QImage>

#include "batch/dib_image.h"

namespace kelmarin {

inline QImage DibView(const DibImage& dib) {
  return QImage(dib.pixels(), dib.width(), dib.height(), dib.stride(), QImage::Format_BGR888);
}

inline QImage DibToImage(const DibImage& dib) { return DibView(dib).mirrored(false, true); }

}  // namespace kelmarin
