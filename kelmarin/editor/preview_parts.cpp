/*
 * Builds the pieces that tool previews draw from: a scaled-size helper, a two-slot cache of
 * resized copies of the picture, a reusable full-colour work block, and row copies between 24-bit
 * images whose rows are stored bottom-up. DrawAdjustedPart ties them together. It fetches the
 * scaled copy for the factor and ensures a work block of the same size. It then clips the
 * requested area to the scaled picture, lets the adjust callback fill that rectangle of the block,
 * and copies the rectangle into the caller's buffer, shifted back by the origin. CopyArea takes
 * top-down rectangles and flips the row index itself.
 */
#include "preview_parts.h"

#include <algorithm>
#include <cstring>

#include "view_layout.h"
#include "zanto.hpp"

namespace kelmarin {

QSize ScaledSize(QSize size, double factor) {
  // Each side is clamped to at least 1 after Round, so a very small factor (for example 0.001 on a
  // 640 x 480 picture) never produces a zero-sized image.
  return {std::max(1, Round(size.width() * factor)), std::max(1, Round(size.height() * factor))};
}

const DibImage* ScaledCopies::At(const DibImage& picture, QSize size) {
  // An empty picture has nothing to scale, so callers get null and draw nothing.
  if (!picture) return nullptr;
  if (size == QSize(picture.width(), picture.height())) return &picture;
  // Slots are matched only by size, not by picture, so Clear must run whenever the picture's
  // pixels change or a stale copy is returned.
  for (Slot& s : slots_)
    if (s.copy && s.size == size) return &s.copy;
  // On a miss the two slots are overwritten in turn (next_ flips 0, 1, 0, ...), so the two most
  // recent sizes stay cached and a third size evicts the older one.
  Slot& s = slots_[next_];
  next_ = 1 - next_;
  // The slot is emptied before resizing, so a failed resize leaves it empty and the lookup loop
  // skips it because it tests s.copy.
  s.copy.Reset();
  s.size = size;
  if (DoReSizeM0(picture.header(), picture.pixels(), s.copy.header_slot(), s.copy.pixels_slot(),
                 picture.width(), picture.height(), size.width(), size.height(), 0,
                 0) != zanto::kDone) {
    s.copy.Reset();
    return nullptr;
  }
  return &s.copy;
}

void ScaledCopies::Clear() {
  for (Slot& s : slots_) s.copy.Reset();
}

DibImage* WorkBlock::Ensure(QSize size) {
  // A block of the same size is reused with whatever earlier operations left in it; only the
  // rectangle a caller writes holds meaningful pixels.
  if (block_ && block_.width() == size.width() && block_.height() == size.height()) return &block_;
  block_.Reset();
  int32_t stride = 0;
  if (CreateFullColorBitmap(block_.header_slot(), block_.pixels_slot(), size.width(), size.height(),
                            &stride, nullptr) != zanto::kDone) {
    block_.Reset();
    return nullptr;
  }
  return &block_;
}

void DrawAdjustedPart(const DibImage& picture, ScaledCopies& scaled, WorkBlock& work,
                      DibImage& buffer, QPoint origin, QRect area, double factor,
                      const PartAdjust& adjust) {
  const QSize size = ScaledSize(QSize(picture.width(), picture.height()), factor);
  const DibImage* source = scaled.At(picture, size);
  DibImage* out = work.Ensure(size);
  // If either the scaled copy or the block could not be made, the buffer keeps its previous
  // contents.
  if (!source || !out) return;
  // area is in buffer coordinates; adding origin converts it to scaled-picture coordinates before
  // clipping. For example, origin (100,50) with area (0,0,200,100) on a 250 x 120 scaled picture
  // gives (100,50) with size 150 x 70.
  const QRect shown = area.translated(origin).intersected(QRect(QPoint(0, 0), size));
  if (shown.isEmpty() || !adjust(*source, shown, *out)) return;
  // Subtracting origin maps the part back to buffer coordinates, so it lands where area asked.
  CopyArea(*out, shown, buffer, shown.topLeft() - origin);
}

void CopyArea(const DibImage& from, QRect rect, DibImage& to, QPoint at) {
  if (!from || !to) return;
  // Cut to the source, then to the target, moving the corner alike.
  const QRect source = rect.intersected(QRect(0, 0, from.width(), from.height()));
  // shift converts source coordinates to target coordinates; applying it after the source clip
  // keeps the two corners aligned.
  const QPoint shift = at - rect.topLeft();
  const QRect target = source.translated(shift).intersected(QRect(0, 0, to.width(), to.height()));
  if (target.isEmpty()) return;
  const int fs = from.stride(), ts = to.stride();
  for (int y = target.top(); y <= target.bottom(); ++y) {
    // sy is the top-down source row; height - 1 - row turns each top-down index into the bottom-up
    // storage row, at 3 bytes per pixel.
    const int sy = y - shift.y();
    const uint8_t* s =
        from.pixels() + size_t(from.height() - 1 - sy) * fs + size_t(target.left() - shift.x()) * 3;
    uint8_t* d = to.pixels() + size_t(to.height() - 1 - y) * ts + size_t(target.left()) * 3;
    // Rows are copied one at a time because the two images can have different strides, including
    // row padding.
    std::memcpy(d, s, size_t(target.width()) * 3);
  }
}

DibImage CopyOf(const DibImage& picture) {
  DibImage copy;
  // The corner is passed as the last column and row (width - 1, height - 1); an empty picture
  // returns an empty copy without calling the library.
  if (picture &&
      CopyBits(picture.header(), picture.pixels(), 0, 0, picture.width() - 1, picture.height() - 1,
               copy.header_slot(), copy.pixels_slot()) != zanto::kDone)
    copy.Reset();
  return copy;
}

}  // namespace kelmarin
