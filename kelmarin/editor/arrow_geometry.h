// The arrow tool's shape: the seven-point polygon of a filled arrow from its
// tip (the start point) to its tail, its bounding box, the reset points and
// the operation record lines.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <array>

#include "picture_drags.h"

namespace kelmarin {

struct ArrowShape {
  ArrowPoints points;
  int head = 24;   // head size s, 6..256
  int width = 10;  // shaft width w (half the shaft), 2..128 in steps of 2
};

struct ArrowPolygon {
  std::array<QPoint, 7> p;  // P0 the tip, then around: wing, shaft, tail, tail, shaft, wing
  // left, top, right, bottom as the seven points give them, each kept on
  // the picture's side (left at most W, right at least 0 ...).
  int left = 0, top = 0, right = 0, bottom = 0;
  int box_width() const { return right - left + 1; }
  int box_height() const { return bottom - top + 1; }
};
ArrowPolygon ArrowPolygonFor(const ArrowShape& a, int W, int H);

// The points of a reset: start (0, 0), end (64, 64) or the far corner of a
// smaller picture.
ArrowPoints ResetArrowPoints(int W, int H);
// The range of a point's coordinates on a W x H picture: 32 pixels beyond
// each edge.
inline int ArrowMinimum() { return -32; }
inline int ArrowMaximum(int side) { return side + 32; }
ArrowPoints ClampArrowPoints(const ArrowPoints& a, int W, int H);

// X1, Y1, X2, Y2, head size, shaft width, shape number, fill colour, edge
// colour (COLORREF numbers).
struct ArrowRecord {
  ArrowShape shape;
  int style = 0;
  uint32_t fill = 0xFF, edge = 0xFFFFFF;
  QStringList Lines() const;
  bool Load(const QStringList& lines);
};

}  // namespace kelmarin
