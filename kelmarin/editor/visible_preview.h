// The on-screen part of a live preview. A scroll keeps the pixels that stay
// visible and draws only the newly exposed strips, so a preview of a large
// picture never costs more than its window.
#pragma once

#include <QRect>
#include <functional>

#include "batch/dib_image.h"

namespace kelmarin {

class VisiblePreview {
 public:
  // Draws `area` (top-down, in the buffer's own coordinates) of `buffer`,
  // whose top-left pixel is pixel `origin` of the whole preview.
  using Render = std::function<void(DibImage& buffer, QPoint origin, QRect area)>;

  // The preview's content changed: the next Show draws everything.
  void Invalidate() { valid_ = false; }
  // Makes the buffer hold `visible` (whole-preview coordinates, top-down).
  // Returns how many strips were drawn; -1 when no buffer could be made.
  int Show(QRect visible, const Render& render);

  const DibImage& buffer() const { return buffer_; }
  QRect rect() const { return rect_; }
  bool valid() const { return valid_; }

 private:
  DibImage buffer_;
  QRect rect_;
  bool valid_ = false;
};

// Draws part of the opened picture resized to `scaled` on a canvas of
// `canvas`, as the resize preview shows it: the scaled picture's top-left
// corner at `offset` of the canvas, the rest in the margin colour, the whole
// scaled by `factor` (the view's zoom below 100 %, else 1). For a
// VisiblePreview's Render.
struct PreviewGeometry {
  QSize canvas, scaled;
  QPoint offset;
  double factor = 1;
  int red = 255, green = 255, blue = 255;
  // The whole preview's size in pixels.
  QSize Size() const;
};
void DrawResizePreview(const DibImage& source, const PreviewGeometry& g, DibImage& buffer,
                       QPoint origin, QRect area);

}  // namespace kelmarin
