/*
 * Computes the arrow tool's geometry: seven polygon points from the tip, the tail, the head size
 * and the half-width of the shaft, plus their bounding box. It also gives reset and clamped
 * endpoints and reads and writes the nine record lines.
 */
#include "arrow_geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "colour_ref.h"
#include "view_layout.h"

namespace kelmarin {
namespace {

// The quarter turn as the arrow's arithmetic has always taken it.
constexpr double kQuarter = 1.570795;

// Parses a trimmed whole number; any other text gives no value.
std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

ArrowPolygon ArrowPolygonFor(const ArrowShape& a, int W, int H) {
  const double X1 = a.points.x1, Y1 = a.points.y1, X2 = a.points.x2, Y2 = a.points.y2;
  const double s = a.head, w = a.width;
  const double dx = X1 - X2, dy = Y1 - Y2;
  double theta = 0;
  // A vertical arrow takes a quarter turn, signed by dy. A horizontal one (dy 0) keeps theta 0.
  if (dx == 0) {
    theta = dy < 0 ? kQuarter : -kQuarter;
  } else if (dy != 0) {
    theta = std::atan(dy / dx);
  }
  // atan gives angles only within a quarter turn of the x-axis. sigma therefore flips the
  // direction when the tail lies to the left of the tip, so the head base b always lies s toward
  // the tail.
  const bool back = X2 < X1;  // the tail lies left of the tip
  const double sigma = back ? -1 : 1;
  const double bx = X1 + sigma * s * std::cos(theta), by = Y1 + sigma * s * std::sin(theta);
  // u, v and e, f are offsets across the axis: s wide for the wings and w wide for the shaft sides
  // at the tail.
  const double u = s * std::cos(kQuarter - theta), v = s * std::sin(kQuarter - theta);
  const double e = w * std::cos(kQuarter - theta), f = w * std::sin(kQuarter - theta);
  double p[7][2];
  p[0][0] = X1, p[0][1] = Y1;
  if (back) {
    p[6][0] = bx - u, p[6][1] = by + v;
    p[1][0] = bx + u, p[1][1] = by - v;
    p[4][0] = X2 - e, p[4][1] = Y2 + f;
    p[3][0] = X2 + e, p[3][1] = Y2 - f;
  } else {
    p[6][0] = bx + u, p[6][1] = by - v;
    p[1][0] = bx - u, p[1][1] = by + v;
    p[4][0] = X2 + e, p[4][1] = Y2 - f;
    p[3][0] = X2 - e, p[3][1] = Y2 + f;
  }
  // h is the tip-to-tail length, signed, corrected by s so that P2 and P5 land at the head base.
  // For tip (0,0), tail (100,0), s 24 and w 10: theta is 0, h = dx = -100 and then -76, so P2 = P3
  // + (-76, 0) = (24, 10). After rounding the points are (0,0), (24,24), (24,10), (100,10),
  // (100,-10), (24,-10), (24,-24).
  double h = theta != 0 ? dy / std::sin(theta) : dx;
  h = back ? h - s : h + s;
  const double l = h * std::cos(theta), m = h * std::sin(theta);
  p[2][0] = p[3][0] + l, p[2][1] = p[3][1] + m;
  p[5][0] = p[4][0] + l, p[5][1] = p[4][1] + m;

  ArrowPolygon out;
  for (int i = 0; i < 7; ++i) out.p[size_t(i)] = QPoint(Round(p[i][0]), Round(p[i][1]));
  int left = out.p[0].x(), right = left, top = out.p[0].y(), bottom = top;
  for (const QPoint& q : out.p) {
    left = std::min(left, q.x());
    right = std::max(right, q.x());
    top = std::min(top, q.y());
    bottom = std::max(bottom, q.y());
  }
  out.left = std::min(left, W);
  out.top = std::min(top, H);
  out.right = std::max(right, 0);
  out.bottom = std::max(bottom, 0);
  return out;
}

ArrowPoints ResetArrowPoints(int W, int H) {
  // On a 40 by 200 picture the reset end is (39, 64).
  return {0, 0, W < 64 ? W - 1 : 64, H < 64 ? H - 1 : 64};
}

ArrowPoints ClampArrowPoints(const ArrowPoints& a, int W, int H) {
  // x values use the width and y values use the height, each kept within -32..side + 32.
  auto x = [W](int v) { return std::clamp(v, ArrowMinimum(), ArrowMaximum(W)); };
  auto y = [H](int v) { return std::clamp(v, ArrowMinimum(), ArrowMaximum(H)); };
  return {x(a.x1), y(a.y1), x(a.x2), y(a.y2)};
}

// The seven numbers come first, then the fill and edge colours as decimal numbers, nine lines in
// all.
QStringList ArrowRecord::Lines() const {
  const ArrowPoints& a = shape.points;
  QStringList lines;
  for (int v : {a.x1, a.y1, a.x2, a.y2, shape.head, shape.width, style})
    lines << QString::number(v);
  lines << QString::number(fill) << QString::number(edge);
  return lines;
}

// Lines beyond the ninth are ignored. The record is only assigned once every number and both
// colours have parsed, so a bad line leaves it unchanged. Head and width are clamped to their
// ranges, but the points are not clamped here.
bool ArrowRecord::Load(const QStringList& lines) {
  if (lines.size() < 9) return false;
  int v[7];
  for (int i = 0; i < 7; ++i) {
    const std::optional<int> n = Number(lines[i]);
    if (!n) return false;
    v[i] = *n;
  }
  const std::optional<uint32_t> f = ParseColourRef(lines[7]), e = ParseColourRef(lines[8]);
  if (!f || !e) return false;
  shape.points = {v[0], v[1], v[2], v[3]};
  shape.head = std::clamp(v[4], 6, 256);
  shape.width = std::clamp(v[5], 2, 128);
  style = v[6];
  fill = *f;
  edge = *e;
  return true;
}

}  // namespace kelmarin
