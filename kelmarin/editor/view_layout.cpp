/*
 * Turns a zoom, a W x H picture and the window into the picture window's geometry. LayOutView lays
 * out each axis on its own, centring the box when the picture fits and otherwise giving that axis
 * a bar started at its middle. It then redoes an axis with the other bar's room when only one bar
 * shows. ScrollTo and ChangeZoom move the visible part and recompute its size, Navigator scales it
 * onto a 128-pixel square, and PicturePixel and DragDistance map view points back to picture
 * pixels.
 */
#include "view_layout.h"

#include <algorithm>
#include <cmath>

namespace kelmarin {
namespace {

// One axis of the layout: the box's extent and place, and its bar.
struct Axis {
  int extent = 0, offset = 0;
  ScrollState bar;
};

// strict: the side must be below the room (the retry with the other bar's
// room), not merely up to it.
Axis LayOutAxis(int side, double zoom, int room, bool strict = false) {
  Axis a;
  // Otherwise the box takes the whole room and the bar's maximum is the picture pixels left over:
  // a side of 1000 at zoom 0.5 in a room of 300 gives maximum 1000 - 600 = 400 and value 200.
  if (strict ? room > side * zoom : room >= side * zoom) {
    a.extent = Round(side * zoom);
    a.offset = (room - a.extent) / 2;
  } else {
    a.extent = room;
    a.bar.shown = true;
    a.bar.maximum = std::max(0, Round(side - room / zoom));
    a.bar.value = a.bar.maximum / 2;
  }
  return a;
}

// Whether the zoom rounds the way the picture-pixel rules treat as fine
// steps (below 100 % and 150 %) rather than whole pixel multiples.
bool FineZoom(double z) { return z < 1 || z == 1.5; }

// Integer quotient that floors, so points left of or above the box map to
// the pixels before it.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

QString ZoomLabel(int step) {
  static const char* const kLabels[kZoomStepCount] = {
      "6.25%", "9.375%", "12.5%", "18.75%", "25%",  "37.5%", "50%",  "75%",   "100%", "150%",
      "200%",  "300%",   "400%",  "500%",   "600%", "700%",  "800%", "1200%", "1600%"};
  return step >= 0 && step < kZoomStepCount ? QString::fromLatin1(kLabels[step]) : QString();
}

ViewLayout LayOutView(double zoom, int W, int H, const ViewWindow& window) {
  ViewLayout l;
  l.zoom = zoom < 0.0625 || zoom > 16 ? 1 : zoom;
  const int aw = window.width - window.vbar_width;
  const int ah = window.height - window.hbar_height;
  Axis x = LayOutAxis(W, l.zoom, aw);
  Axis y = LayOutAxis(H, l.zoom, ah);
  // With one bar only, the other bar's room is free for the picture.
  if (x.bar.shown && !y.bar.shown) {
    // The vertical bar is absent, so the width gains its room; the extent and the maximum are both
    // recomputed with the wider room.
    x = LayOutAxis(W, l.zoom, aw + window.vbar_width, true);
  } else if (y.bar.shown && !x.bar.shown) {
    y = LayOutAxis(H, l.zoom, ah + window.hbar_height, true);
  }
  // With no bars the box is centred in the whole window: width 500, bar 17 and extent 300 give
  // offset (483 + 17 - 300) / 2 = 100.
  if (!x.bar.shown && !y.bar.shown) {
    x.offset = (aw + window.vbar_width - x.extent) / 2;
    y.offset = (ah + window.hbar_height - y.extent) / 2;
  }
  l.box_left = x.offset;
  l.box_top = y.offset;
  l.dw = x.extent;
  l.dh = y.extent;
  l.h = x.bar;
  l.v = y.bar;
  l.corner = l.h.shown && l.v.shown;
  l.hx = l.h.shown ? l.h.value : 0;
  l.vy = l.v.shown ? l.v.value : 0;
  // by counts the hidden rows below the visible part, while the bar value counts those above it.
  l.by = l.v.shown ? l.v.maximum - l.vy : 0;
  // The box is turned back into picture pixels and cut at the picture's edge, so the visible part
  // never reaches past W or H.
  l.vw = std::min(Round(l.dw / l.zoom), W - l.hx);
  l.vh = std::min(Round(l.dh / l.zoom), H - l.vy);
  return l;
}

bool FitsAtZoom(double zoom, int W, int H, const ViewWindow& window) {
  return window.width - window.vbar_width >= W * zoom &&
         window.height - window.hbar_height >= H * zoom;
}

int FitZoomStep(int W, int H, const ViewWindow& window) {
  static constexpr std::pair<double, int> kTries[] = {
      {1, 8}, {0.75, 7}, {0.5, 6}, {0.375, 5}, {0.25, 4}, {0.187, 3}, {0.125, 2}, {0.09375, 1}};
  for (const auto& [factor, step] : kTries)
    if (FitsAtZoom(factor, W, H, window)) return step;
  return 0;
}

double FitZoomFactor(int W, int H, const ViewWindow& window) {
  const int step = FitZoomStep(W, H, window);
  return step == 3 ? 0.187 : kZoomFactors[size_t(step)];
}

void ScrollTo(ViewLayout& l, int hx, int vy, int W, int H) {
  if (l.h.shown) {
    l.h.value = std::clamp(hx, 0, l.h.maximum);
    l.hx = l.h.value;
  }
  if (l.v.shown) {
    l.v.value = std::clamp(vy, 0, l.v.maximum);
    l.vy = l.v.value;
    l.by = l.v.maximum - l.vy;
  }
  l.vw = std::min(Round(l.dw / l.zoom), W - l.hx);
  l.vh = std::min(Round(l.dh / l.zoom), H - l.vy);
}

ViewLayout ChangeZoom(const ViewLayout& old, int step, int W, int H, const ViewWindow& window) {
  ViewLayout l =
      LayOutView(kZoomFactors[size_t(std::clamp(step, 0, kZoomStepCount - 1))], W, H, window);
  // The old view's centre is put in the middle of the new view, and ScrollTo clamps the result: an
  // old hx of 100 with vw 400 centres on 300, so a new vw of 200 asks for hx 200.
  ScrollTo(l, old.hx + old.vw / 2 - l.vw / 2, old.vy + old.vh / 2 - l.vh / 2, W, H);
  return l;
}

NavigatorView Navigator(int W, int H, const ViewLayout& l) {
  NavigatorView n;
  // The longer side spans 128 navigator pixels and the shorter one keeps the ratio, at least 1: W
  // 512 and H 256 give scale 0.25, nh 64 and box_top 40.
  n.scale = 128.0 / std::max(W, H);
  n.nw = W >= H ? 128 : std::max(1, Round(W * n.scale));
  n.nh = H >= W ? 128 : std::max(1, Round(H * n.scale));
  n.box_left = 136 + (128 - n.nw) / 2;
  n.box_top = 8 + (128 - n.nh) / 2;
  // An edge of the view that meets the picture's edge snaps to the navigator's edge; right and
  // bottom come from the last visible pixel.
  n.left = l.hx == 0 ? 0 : Round(l.hx * n.scale);
  n.top = l.vy == 0 ? 0 : Round(l.vy * n.scale);
  n.right = l.vw == W ? n.nw : Round((l.hx + l.vw - 1) * n.scale);
  n.bottom = l.vh == H ? n.nh : Round((l.vy + l.vh - 1) * n.scale);
  return n;
}

QPoint PicturePixel(double x, double y, const ViewLayout& l) {
  // Fine zooms divide and round. Whole zooms floor-divide, so every view pixel of one enlarged
  // pixel maps to it: at 200 %, x 5 gives 2 + hx.
  if (FineZoom(l.zoom)) return {Round(x / l.zoom + l.hx), Round(y / l.zoom + l.vy)};
  const int z = Round(l.zoom);
  return {FloorDiv(Round(x), z) + l.hx, FloorDiv(Round(y), z) + l.vy};
}

QPoint DragDistance(double x, double y, double x0, double y0, double zoom) {
  if (FineZoom(zoom)) return {Round((x - x0) / zoom), Round((y - y0) / zoom)};
  const int z = Round(zoom);
  return {FloorDiv(Round(x - x0), z), FloorDiv(Round(y - y0), z)};
}

}  // namespace kelmarin
