// What the tools' previews are made of: copies of the picture scaled to the
// view's or the navigator's factor, a block as large as the whole preview
// that library operations write parts of, and copies of rectangles between
// blocks. The previews draw only the part of the view that shows.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

#include "batch/dib_image.h"

namespace kelmarin {

// The size of a W x H picture at a factor: each side rounded, at least 1.
QSize ScaledSize(QSize size, double factor);

// Copies of the picture scaled by the library's nearest-pixel resize,
// kept while the picture and the size stay (one for the view, one for the
// navigator).
class ScaledCopies {
 public:
  // The picture itself at its own size; null when no copy can be made.
  const DibImage* At(const DibImage& picture, QSize size);
  // The picture changed.
  void Clear();

 private:
  struct Slot {
    QSize size;
    DibImage copy;
  };
  Slot slots_[2];
  int next_ = 0;
};

// A block of a given size that operations write into; made again (black)
// when the size changes.
class WorkBlock {
 public:
  DibImage* Ensure(QSize size);
  void Clear() { block_.Reset(); }

 private:
  DibImage block_;
};

// Copies `rect` (top-down, in `from`'s pixels, cut to it) into `to` with its
// top-left corner at `at` (top-down; whatever falls outside `to` is left).
void CopyArea(const DibImage& from, QRect rect, DibImage& to, QPoint at);

// A preview that changes each pixel by itself: paints into buffer (showing
// the picture at factor from origin on) the part area of the picture with
// adjust applied, which writes only the rectangle it is given of its output
// from the scaled picture.
using PartAdjust = std::function<bool(const DibImage& source, QRect part, DibImage& out)>;
void DrawAdjustedPart(const DibImage& picture, ScaledCopies& scaled, WorkBlock& work,
                      DibImage& buffer, QPoint origin, QRect area, double factor,
                      const PartAdjust& adjust);

// A new image holding a copy of the picture; empty when memory fails.
DibImage CopyOf(const DibImage& picture);

}  // namespace kelmarin
