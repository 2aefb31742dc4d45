/*
 * Does the hit tests and the drag arithmetic for the trim rectangle and the arrow handles on a
 * zoomed, scrolled view. TrimZone maps a view point to a zone: 0 outside, 1 inside, 2 and 3 the
 * right and left edges, 4 and 5 the bottom and top, and 6 to 9 the corners, each with an 8-pixel
 * margin. DragTrim applies offsets dx and dy to the rectangle s for that zone and clamps the
 * result into the W x H picture. With shift held, corners and a newly drawn rectangle keep the
 * picture's proportions. ArrowZone tests the two arrow ends and the midpoint.
 */
#include "picture_drags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelmarin {
namespace {

constexpr int kMargin = 8;

// Within means up to 8 pixels either side of an edge; for example, edge 100 gives 92 to 107.
// Inside means at least 8 pixels from both edges.
bool Within(int v, int edge) { return edge - kMargin <= v && v < edge + kMargin; }
bool Inside(int v, int low, int high) { return low + kMargin <= v && v < high - kMargin; }

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Takes the picture's proportions with the same sum of sides, anchored at a
// corner and kept inside the picture.
void KeepProportions(TrimRect& r, Corner anchor, int W, int H) {
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  // Keeps the sum of the sides. For example, in a 400 x 200 picture a 120 x 30 rectangle gives s =
  // 0.25 and becomes 100 x 50, and gx and gy (-20 and 20) are how far each side grows.
  const double s = double(r.w + r.h) / (W + H);
  int w2 = Round(W * s), h2 = Round(H * s);
  int gx = w2 - r.w, gy = h2 - r.h;
  // When a grown side would cross the picture edge, it is cut at the edge and the other side is
  // derived from it in proportion.
  auto fit_width = [&] { h2 = Round(double(H) * w2 / W); };
  auto fit_height = [&] { w2 = Round(double(W) * h2 / H); };
  switch (anchor) {
    case BottomRight:
      if (r.x < gx) {
        w2 = r.x + r.w;
        fit_width();
        gy = h2 - r.h;
        gx = r.x;
      }
      if (r.y < gy) {
        h2 = r.y + r.h;
        fit_height();
        gy = r.y;
        gx = w2 - r.w;
      }
      // The anchor is the fixed corner. Anchored at the bottom right, the rectangle grows up and
      // left, so x and y move back by the growth.
      r.x -= gx;
      r.y -= gy;
      break;
    case BottomLeft:
      if (r.x + w2 > W) {
        w2 = W - r.x;
        fit_width();
        gy = h2 - r.h;
      }
      if (r.y < gy) {
        h2 = r.y + r.h;
        fit_height();
        gy = r.y;
      }
      r.y -= gy;
      break;
    case TopRight:
      if (r.x < gx) {
        w2 = r.x + r.w;
        fit_width();
        gx = r.x;
      }
      if (r.y + h2 > H) {
        h2 = H - r.y;
        fit_height();
        gx = w2 - r.w;
      }
      r.x -= gx;
      break;
    case TopLeft:
      if (r.x + w2 > W) {
        w2 = W - r.x;
        fit_width();
      }
      if (r.y + h2 > H) {
        h2 = H - r.y;
        fit_height();
      }
      break;
  }
  r.w = w2;
  r.h = h2;
  r.x = std::clamp(r.x, 0, W - 1);
  r.y = std::clamp(r.y, 0, H - 1);
}

}  // namespace

int TrimZone(int mx, int my, const TrimRect& r, const ViewLayout& view, int W, int H) {
  const double z = view.zoom;
  // Only the part of the rectangle inside the picture is hit-tested. L, T, R and B are view
  // pixels, taken from picture coordinates less the scroll times the zoom.
  const int w = std::min(r.w, W - r.x), h = std::min(r.h, H - r.y);
  const int L = Round((r.x - view.hx) * z), T = Round((r.y - view.vy) * z);
  const int R = Round(L + w * z), B = Round(T + h * z);
  if (Inside(mx, L, R)) {
    if (Inside(my, T, B)) return 1;
    if (Within(my, B)) return 4;
    if (Within(my, T)) return 5;
  }
  // The right edge is tested before the left, so on a rectangle too narrow to have an inside the
  // right edge wins.
  if (Within(mx, R)) {
    if (Inside(my, T, B)) return 2;
    if (Within(my, B)) return 6;
    if (Within(my, T)) return 7;
  }
  if (Within(mx, L)) {
    if (Inside(my, T, B)) return 3;
    if (Within(my, B)) return 8;
    if (Within(my, T)) return 9;
  }
  return 0;
}

TrimRect DragTrim(int zone, const TrimRect& s, int dx, int dy, int W, int H, bool shift) {
  TrimRect r = s;
  const bool right = zone == 2 || zone == 6 || zone == 7;
  const bool left = zone == 3 || zone == 8 || zone == 9;
  const bool bottom = zone == 4 || zone == 6 || zone == 8;
  const bool top = zone == 5 || zone == 7 || zone == 9;
  if (right) r.w = std::max(std::min(s.w + dx, W - r.x), 1);
  if (bottom) r.h = std::max(std::min(s.h + dy, H - r.y), 1);
  if (left) {
    // The left edge cannot pass the old right edge. For example, with s.x 10, s.w 20 and dx 30, x
    // becomes 30 and the width of -10 rises to 1.
    r.x = std::min(s.x + dx, s.x + s.w);
    r.w = s.w - dx;
    if (r.x < 0) {
      r.w += r.x;
      r.x = 0;
    }
    r.w = std::max(r.w, 1);
  }
  if (top) {
    r.y = std::min(s.y + dy, s.y + s.h);
    r.h = s.h - dy;
    if (r.y < 0) {
      r.h += r.y;
      r.y = 0;
    }
  }
  if (zone == 1) {
    // A move keeps the size and pushes the rectangle back inside the picture.
    r.x = std::max(s.x + dx, 0);
    r.y = std::max(s.y + dy, 0);
    if (r.x + s.w > W) r.x = W - s.w;
    if (r.y + s.h > H) r.y = H - s.h;
  }
  if (zone == 0) {
    // A new rectangle starts at s.x and s.y. Dragging left puts x at the mouse with the start as
    // the far edge (s.x 50 and dx -20 give x 30 and width 20); dragging right gives width 1 + dx.
    if (dx < 0) {
      r.x = std::max(s.x + dx, 0);
      r.w = s.x - r.x;
    } else {
      r.w = std::min(1 + dx, W);
    }
    if (dy < 0) {
      r.y = std::max(s.y + dy, 0);
      r.h = s.y - r.y;
    } else {
      r.h = std::min(1 + dy, H);
    }
  }
  if (shift && (zone == 0 || zone >= 6)) {
    Corner anchor = TopLeft;
    switch (zone) {
      case 6:
        anchor = TopLeft;
        break;
      case 7:
        anchor = BottomLeft;
        break;
      case 8:
        anchor = TopRight;
        break;
      case 9:
        anchor = BottomRight;
        break;
      default:
        // For a new rectangle the anchor is the corner the drag started from, chosen by the drag's
        // direction.
        anchor = dx >= 0 ? (dy >= 0 ? TopLeft : BottomLeft) : (dy >= 0 ? TopRight : BottomRight);
    }
    KeepProportions(r, anchor, W, H);
  }
  // The final clamps also raise a top-edge drag's height to at least 1.
  r.w = std::clamp(r.w, 1, W);
  r.h = std::clamp(r.h, 1, H);
  r.x = std::clamp(r.x, 0, W - 1);
  r.y = std::clamp(r.y, 0, H - 1);
  return r;
}

int ArrowZone(double x, double y, const ArrowPoints& a, const ViewLayout& view) {
  const double length = std::hypot(a.x1 - a.x2, a.y1 - a.y2);
  // The handle size grows with the arrow's length; for example, an arrow 120 pixels long gives 24
  // picture pixels. The test is a square, not a circle.
  const int r = Round(length / 6 + 4);
  // The mouse is rounded to a view pixel, then turned into picture coordinates.
  const double mx = Round(x) / view.zoom + view.hx, my = Round(y) / view.zoom + view.vy;
  auto near = [&](double px, double py) { return std::abs(mx - px) < r && std::abs(my - py) < r; };
  // The ends are tested before the midpoint, so on a short arrow whose handles overlap the first
  // end wins.
  if (near(a.x1, a.y1)) return 1;
  if (near(a.x2, a.y2)) return 2;
  if (near(a.x1 + Round((a.x2 - a.x1) / 2.0), a.y1 + Round((a.y2 - a.y1) / 2.0))) return 3;
  return 0;
}

}  // namespace kelmarin
