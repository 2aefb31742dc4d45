/*
 * Draws the arrow polygon either with any painter for previews, or into the picture itself. For
 * the picture it paints the arrow on a black box the size of the visible part, then copies the box
 * in with CopyPixels.
 */
#include "arrow_drawing.h"

#include <QPolygon>

#include "qt_canvas.h"
#include "zanto.hpp"

namespace kelmarin {

QColor ArrowColour(const Rgb& c) {
  // Only pure black is moved, to (1, 1, 1), and every other colour passes through unchanged.
  if (c.red == 0 && c.green == 0 && c.blue == 0) return QColor(1, 1, 1);
  return QColor(c.red, c.green, c.blue);
}

void DrawArrow(QPainter& p, const ArrowPolygon& a, const Rgb& fill, const Rgb& edge) {
  QPolygon polygon;
  for (const QPoint& q : a.p) polygon << q;
  // Saving and restoring leaves the caller's painter state, including its transform, unchanged.
  p.save();
  // With antialiasing off, each box pixel is either the edge colour, the fill colour or untouched
  // black, with no blends against the black.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(ArrowColour(edge), 1));
  p.setBrush(ArrowColour(fill));
  p.drawPolygon(polygon);
  p.restore();
}

bool PutArrow(DibImage& picture, const ArrowPolygon& a, const Rgb& fill, const Rgb& edge) {
  // Only the part of the box over the picture is drawn and copied.
  const QRect box = QRect(QPoint(a.left, a.top), QPoint(a.right, a.bottom))
                        .intersected(QRect(0, 0, picture.width(), picture.height()));
  // An arrow lying wholly off the picture leaves nothing to draw, which counts as success.
  if (box.isEmpty()) return true;
  QImage image(box.size(), QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.fill(Qt::black);
  {
    QPainter p(&image);
    // The translation puts picture coordinates into the box, so a point at box.left() lands in
    // column 0.
    p.translate(-box.left(), -box.top());
    DrawArrow(p, a, fill, edge);
  }
  ImageCanvas canvas(image);
  return CopyPixels(canvas.get(), box.left(), box.top(), 0, 0, box.width(), box.height(),
                    picture.header(), picture.pixels()) == zanto::kDone;
}

}  // namespace kelmarin
