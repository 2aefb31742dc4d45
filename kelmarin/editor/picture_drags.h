// Drags on the picture: the trim and effect rectangle with its nine zones,
// and the arrow's two points.
#pragma once

#include "view_layout.h"

namespace kelmarin {

struct TrimRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const TrimRect&) const = default;
};

// The zone under view point (mx, my) for the rectangle's outline: 0 outside
// (a new rectangle), 1 inside (move), 2 right, 3 left, 4 bottom, 5 top edge,
// 6 to 9 the corners right-bottom, right-top, left-bottom, left-top.
int TrimZone(int mx, int my, const TrimRect& r, const ViewLayout& view, int W, int H);

// The rectangle after a drag of (dx, dy) picture pixels in a zone, from the
// rectangle at the press (for zone 0: the press point, 1 x 1). shift keeps
// the picture's proportions for corner drags and new rectangles.
TrimRect DragTrim(int zone, const TrimRect& start, int dx, int dy, int W, int H, bool shift);

struct ArrowPoints {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// 1 near the start, 2 near the end, 3 near the middle, 0 elsewhere; view
// point (x, y).
int ArrowZone(double x, double y, const ArrowPoints& a, const ViewLayout& view);

// The panel that owns what is dragged on the picture: the rectangle of the
// trim and effect tools, or the arrow's two points.
class DragTarget {
 public:
  virtual ~DragTarget() = default;
  virtual bool OutlineShown() const { return true; }
  virtual TrimRect Rectangle() const { return {}; }
  virtual void SetRectangle(const TrimRect&) {}
  // Back to the whole picture.
  virtual void ResetRectangle() {}
  virtual ArrowPoints Arrow() const { return {}; }
  virtual void SetArrow(const ArrowPoints&) {}
  virtual void ResetArrow() {}
};

inline constexpr int kTrimTool = 7, kArrowTool = 9, kEffectTool = 10;

}  // namespace kelmarin
