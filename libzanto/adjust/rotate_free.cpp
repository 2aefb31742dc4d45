// Rotation by any angle: the size of the turned picture, and the turn itself
// with bilinear sampling into a destination the caller made.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "adjust/picture.h"
#include "adjust/rotate_rows.h"
#include "adjust/row_bands.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

namespace {

// The angle is in thousandths of a degree: 90000 gives a quarter turn.
double Radians(int32_t angle) { return angle / 1000.0 * 6.283185307 / 360; }

}  // namespace

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t GetRotateSize(int32_t width, int32_t height, int32_t angle, int32_t size_mode,
                                 int32_t* out_width, int32_t* out_height) {
  // The result is 0 for refused input, 1 when a side of the result is one pixel or less, and -1
  // otherwise.
  if (width < 1 || height < 1 || !out_width || !out_height) return 0;
  int64_t w = width, h = height;
  // Mode 1 keeps the source size unchanged.
  if (size_mode != 1) {
    const double theta = Radians(angle);
    const double c = std::cos(theta), s = std::sin(theta);
    const int64_t hw = width / 2, hh = height / 2;
    // The corners are taken relative to the centre (width/2, height/2), with y pointing up.
    const std::array<std::array<int64_t, 2>, 4> corners{{{-hw, hh},
                                                         {width - 1 - hw, hh},
                                                         {-hw, -(height - 1 - hh)},
                                                         {width - 1 - hw, -(height - 1 - hh)}}};
    std::array<double, 4> xs, ys;
    for (size_t i = 0; i < 4; ++i) {
      const double x = static_cast<double>(corners[i][0]);
      const double y = static_cast<double>(corners[i][1]);
      xs[i] = std::round(x * c + y * s);
      ys[i] = std::round(x * s - y * c);
    }
    // After the sorts, index 0 is the largest value and 3 the smallest. Modes other than 0 and 1
    // span these extremes, which makes the box that holds the whole turned picture.
    std::sort(xs.begin(), xs.end(), std::greater<>());
    std::sort(ys.begin(), ys.end(), std::greater<>());
    // Mode 0 spans the two middle corners, which lie on the cut rectangle.
    const size_t a = size_mode == 0 ? 1 : 0, b = size_mode == 0 ? 2 : 3;
    // For example, 4 x 2 at angle 0 gives corners at x = -2 and 1, so the width is 1 + 2 + 1 = 4;
    // the height is 0 + 1 + 1 = 2, in either mode.
    w = static_cast<int64_t>(std::fabs(xs[a]) + std::fabs(xs[b])) + 1;
    h = static_cast<int64_t>(std::fabs(ys[a]) + std::fabs(ys[b])) + 1;
    // Sizes that do not fit an int32 are refused.
    if (w > INT32_MAX || h > INT32_MAX) return 0;
  }
  *out_width = static_cast<int32_t>(w);
  *out_height = static_cast<int32_t>(h);
  return w - 1 <= 0 || h - 1 <= 0 ? 1 : -1;
}

extern "C" int32_t RotateBitsFree(const void* src_header, const void* src_pixels, int32_t angle,
                                  int32_t /*size_mode*/, int32_t margin_red, int32_t margin_green,
                                  int32_t margin_blue, int32_t x, int32_t y, int32_t rect_width,
                                  int32_t rect_height, void* dst_header, void* dst_pixels,
                                  zanto_surface* progress, int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture src, dst;
    if (!src_pixels || !dst_pixels || src_pixels == dst_pixels || !ReadPicture(src_header, src) ||
        !ReadPicture(dst_header, dst) || !IsByte(margin_red) || !IsByte(margin_green) ||
        !IsByte(margin_blue))
      return 0;
    // A destination one pixel wide, or one row or less tall, returns 1 without writing anything.
    if (dst.width - 1 <= 0 || dst.height <= 1) return 1;
    Rect r;
    if (!CutRect(dst, x, y, rect_width, rect_height, r)) return 0;

    // The destination header takes the source's resolution; nothing else in it is changed.
    BitmapInfoHeader dh = ReadHeader(dst_header);
    const BitmapInfoHeader sh = ReadHeader(src_header);
    dh.biXPelsPerMeter = sh.biXPelsPerMeter;
    dh.biYPelsPerMeter = sh.biYPelsPerMeter;
    WriteHeader(dst_header, dh);

    const double theta = Radians(angle);
    const double c = std::cos(theta), s = std::sin(theta);
    // cx and cy are the destination's centre, with which the column and row distances below are
    // taken.
    const int64_t cx = dst.width / 2, cy = dst.height / 2;  // (size - 1) / 2 rounded half up
    const double hw = src.width / 2, hh = src.height / 2;
    const Sampling sampling{static_cast<const uint8_t*>(src_pixels),
                            src,
                            {double(margin_blue), double(margin_green), double(margin_red)}};

    // The products with dx do not change from row to row.
    std::vector<double> cos_dx(static_cast<size_t>(r.width())), sin_dx(cos_dx.size());
    for (int32_t col = r.x; col < r.x_end; ++col) {
      const double dx = static_cast<double>(col - cx);
      cos_dx[size_t(col - r.x)] = c * dx;
      sin_dx[size_t(col - r.x)] = s * dx;
    }
    auto* out = static_cast<uint8_t*>(dst_pixels);
    // The rows of the rectangle are split into bands; the number of workers depends on the
    // rectangle's area, and each call handles rows [first, end).
    RunRowBands(
        r.y, r.y_end, WorkersFor(int64_t{r.width()} * r.height()),
        [&](int32_t, int32_t first, int32_t end) {
          for (int32_t row = first; row < end; ++row) {
            const double dy = static_cast<double>(row - cy);
            // Each row adds its own s*dy and c*dy to the per-column products shared by all rows.
            const RowArgs args{cos_dx.data(), sin_dx.data(), cos_dx.size(), s * dy, c * dy, hw, hh};
            RotateRow(sampling, args, out + dst.at(r.x, row));
          }
        },
        [&](int32_t row) { PaintProgress(progress, stages, start, row, dst.height - 1); });
    return -1;
  });
}
