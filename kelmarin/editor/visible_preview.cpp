/*
 * Keeps a buffer holding only the visible rectangle of a preview. Show makes a new buffer for each
 * new rectangle and copies the rows shared with the old one. It then has the caller's Render draw
 * each part outside that overlap. DrawResizePreview is such a Render: it turns the preview
 * geometry and the buffer's place into the arguments of DoReSizePV.
 */
#include "visible_preview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "view_layout.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The parts of `whole` outside `kept` (which lies inside it): bands above
// and below, then the sides between them.
std::vector<QRect> Outside(const QRect& whole, const QRect& kept) {
  // The bands span the whole width and the sides only the kept rows, so the parts never overlap;
  // empty ones are skipped.
  if (kept.isEmpty()) return {whole};
  std::vector<QRect> parts;
  auto add = [&](int l, int t, int r, int b) {
    if (l <= r && t <= b) parts.push_back(QRect(QPoint(l, t), QPoint(r, b)));
  };
  add(whole.left(), whole.top(), whole.right(), kept.top() - 1);
  add(whole.left(), kept.bottom() + 1, whole.right(), whole.bottom());
  add(whole.left(), kept.top(), kept.left() - 1, kept.bottom());
  add(kept.right() + 1, kept.top(), whole.right(), kept.bottom());
  return parts;
}

}  // namespace

int VisiblePreview::Show(QRect visible, const Render& render) {
  if (visible.isEmpty()) return 0;
  // An unchanged rectangle with valid content draws nothing and answers 0 strips.
  if (valid_ && visible == rect_) return 0;
  DibImage fresh;
  int32_t stride = 0;
  if (CreateFullColorBitmap(fresh.header_slot(), fresh.pixels_slot(), visible.width(),
                            visible.height(), &stride, nullptr) != zanto::kDone) {
    // The old buffer stays but is marked invalid, so the next Show redraws everything.
    valid_ = false;
    return -1;
  }
  // An invalid buffer keeps nothing, and the whole rectangle becomes one strip.
  const QRect kept = valid_ ? visible.intersected(rect_) : QRect();
  if (!kept.isEmpty()) {
    // Rows are stored bottom-up in both buffers.
    const int old_stride = buffer_.stride();
    for (int y = kept.top(); y <= kept.bottom(); ++y) {
      // Preview row y lies bottom - y rows into each buffer, at three bytes a pixel: with a rect
      // bottom of 99, y 90 is buffer row 9.
      const uint8_t* from = buffer_.pixels() + size_t(rect_.bottom() - y) * old_stride +
                            size_t(kept.left() - rect_.left()) * 3;
      uint8_t* to = fresh.pixels() + size_t(visible.bottom() - y) * stride +
                    size_t(kept.left() - visible.left()) * 3;
      std::memcpy(to, from, size_t(kept.width()) * 3);
    }
  }
  buffer_ = std::move(fresh);
  rect_ = visible;
  valid_ = true;
  int strips = 0;
  for (const QRect& r : Outside(visible, kept)) {
    // Each strip is given in the buffer's own coordinates, with the buffer's top-left pixel as its
    // origin.
    render(buffer_, visible.topLeft(), r.translated(-visible.topLeft()));
    ++strips;
  }
  return strips;
}

QSize PreviewGeometry::Size() const {
  return {std::max(1, Round(canvas.width() * factor)),
          std::max(1, Round(canvas.height() * factor))};
}

void DrawResizePreview(const DibImage& source, const PreviewGeometry& g, DibImage& buffer,
                       QPoint origin, QRect area) {
  const QSize whole = g.Size();
  const int view_w = std::max(1, Round(g.scaled.width() * g.factor));
  const int view_h = std::max(1, Round(g.scaled.height() * g.factor));
  // The scaled picture's column under preview column 0, and its row (counted
  // from its bottom) under the preview's bottom row.
  const int origin_x = Round(-g.offset.x() * g.factor) + origin.x();
  // The call counts rows from the bottom. The second term is the number of preview rows below the
  // buffer.
  const int origin_y = Round((g.offset.y() + g.scaled.height() - g.canvas.height()) * g.factor) +
                       (whole.height() - origin.y() - buffer.height());
  // The area's top is flipped in the same way to a row counted from the buffer's bottom.
  DoReSizePV(source.header(), source.pixels(), buffer.header(), buffer.pixels(), source.width(),
             source.height(), view_w, view_h, origin_x, origin_y, g.red, g.green, g.blue,
             area.left(), buffer.height() - area.top() - area.height(), area.width(), area.height(),
             nullptr, 0, 0);
}

}  // namespace kelmarin
