// The picture window's arithmetic: zoom steps, where the picture box and the
// scroll bars go, which part of the picture is visible, the navigator's
// outline, and the picture pixel under the mouse.
#pragma once

#include <QPoint>
#include <QString>
#include <array>

namespace kelmarin {

inline constexpr int kZoomStepCount = 19;
inline constexpr int kZoomStep100 = 8;
inline constexpr std::array<double, kZoomStepCount> kZoomFactors = {
    0.0625, 0.09375, 0.125, 0.1875, 0.25, 0.375, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 12, 16};
QString ZoomLabel(int step);  // "6.25%" ... "1600%"

// Halves to even, as every rounding of the view.
int Round(double v);

// The picture window's inner size and the thickness of its scroll bars.
struct ViewWindow {
  int width = 0, height = 0;
  int vbar_width = 17, hbar_height = 17;
};

struct ScrollState {
  bool shown = false;
  int maximum = 0;
  int value = 0;
};

struct ViewLayout {
  double zoom = 1;
  int box_left = 0, box_top = 0, dw = 0, dh = 0;  // the picture box
  ScrollState h, v;
  bool corner = false;
  int hx = 0, vy = 0, by = 0;  // visible part: left, top, distance from the bottom
  int vw = 0, vh = 0;          // visible part's size in picture pixels
};

// PicWndSizeIni for a picture of W x H shown at zoom z (outside 0.0625..16
// taken as 1); the bars start in their middle.
ViewLayout LayOutView(double zoom, int W, int H, const ViewWindow& window);

// ChkDispOverSize: whether W x H at zoom z fits the window with both bars'
// room taken off.
bool FitsAtZoom(double zoom, int W, int H, const ViewWindow& window);
// SetDefZoom's fit: the step of the largest factor up to 100 % at which the
// picture fits (0.187 stands for step 3), or step 0.
int FitZoomStep(int W, int H, const ViewWindow& window);
// The factor SetDefZoom's fit sets: 0.187 for step 3, else the step's own.
double FitZoomFactor(int W, int H, const ViewWindow& window);

// A new zoom step keeping the centre of the view.
ViewLayout ChangeZoom(const ViewLayout& old, int step, int W, int H, const ViewWindow& window);

// Scroll positions set from outside (scroll bars, navigator, drags): each
// clamped to its bar and applied only where the bar shows.
void ScrollTo(ViewLayout& layout, int hx, int vy, int W, int H);

struct NavigatorView {
  double scale = 0;    // s
  int nw = 0, nh = 0;  // the whole view's size
  int box_left = 0, box_top = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // the red outline
};
NavigatorView Navigator(int W, int H, const ViewLayout& layout);

// The picture pixel under view point (x, y), and the distance dragged from a
// press point, in picture pixels.
QPoint PicturePixel(double x, double y, const ViewLayout& layout);
QPoint DragDistance(double x, double y, double x0, double y0, double zoom);

}  // namespace kelmarin
