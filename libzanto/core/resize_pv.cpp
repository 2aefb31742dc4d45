/*
 * Draws a source 24-bit picture into an existing destination picture through a view, by
 * nearest-neighbour sampling. Destination pixel (x, y) inside the area that starts at (left,
 * bottom) reads source pixel floor((origin + coordinate) × source extent / view extent) on each
 * axis. Source positions outside the source picture give the background colour, and destination
 * positions below 0 are stepped over without being written. After each drawn row, the progress
 * band is painted with the destination height as the total.
 */
#include <algorithm>
#include <cmath>

#include "core/boundary.h"
#include "dib.h"
#include "zanto.h"

extern "C" int32_t DoReSizePV(const void* src_header, const void* src_pixels,
                              const void* dst_header, void* dst_pixels, int32_t src_ext_x,
                              int32_t src_ext_y, int32_t view_ext_x, int32_t view_ext_y,
                              int32_t origin_x, int32_t origin_y, int32_t bg_red, int32_t bg_green,
                              int32_t bg_blue, int32_t left, int32_t bottom, int32_t area_w,
                              int32_t area_h, zanto_surface* progress, int32_t stages,
                              int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!src_header || !src_pixels || !dst_header || !dst_pixels) return -1;
    if (PixelBytesOf(src_header) < 0 || PixelBytesOf(dst_header) < 0) return -1;
    if (view_ext_x == 0 || view_ext_y == 0) return -1;
    const BitmapInfoHeader sh = ReadHeader(src_header);
    const BitmapInfoHeader dh = ReadHeader(dst_header);
    const int64_t sw = sh.biWidth, sht = sh.biHeight;
    const int64_t dw = dh.biWidth, dht = dh.biHeight;
    const int64_t in_stride = DibStride(sw);
    const int64_t out_stride = DibStride(dw);
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    // Stored in pixel byte order (blue, green, red), so one three-byte copy writes a background
    // pixel.
    const uint8_t bg[3] = {static_cast<uint8_t>(bg_blue), static_cast<uint8_t>(bg_green),
                           static_cast<uint8_t>(bg_red)};

    // Source pixels per view pixel, rounded to float; for example a source extent of 200 over a
    // view extent of 100 gives 2.0, so column x reads source column floor((origin_x + x) × 2).
    const float rx = static_cast<float>(static_cast<double>(src_ext_x) / view_ext_x);
    const float ry = static_cast<float>(static_cast<double>(src_ext_y) / view_ext_y);
    const int64_t y_end = std::min({int64_t{bottom} + area_h, int64_t{bottom} + dht, dht});
    const int64_t x_end = std::min({int64_t{left} + area_w, int64_t{left} + dw, dw});

    // Positions below 0 floor toward minus infinity so that a view shifted past
    // the left or bottom edge shows background, not a repeated first pixel.
    float row_pos = static_cast<float>((static_cast<double>(origin_y) + bottom) * ry);
    // The first position is exact; each later one is the float position plus the ratio, summed in
    // double and then rounded back to float. For example, origin_y = -3, bottom = 0 and ry = 1
    // give sy = -3, -2, -1, so three rows of background come before source row 0.
    double row_sum = (static_cast<double>(origin_y) + bottom) * ry;
    for (int64_t y = bottom; y < y_end; ++y) {
      // Floor rather than a cast: a position of -0.5 gives -1, which is background, where
      // truncation would give 0.
      const int64_t sy = static_cast<int64_t>(std::floor(row_sum));
      // Rows and columns left of or below the destination are walked, not drawn.
      if (y >= 0) {
        uint8_t* o = out + y * out_stride;
        if (sy < 0 || sy >= sht) {
          // The fill starts at column 0 when left is negative, so no byte left of the row is
          // written.
          for (int64_t x = std::max<int64_t>(left, 0); x < x_end; ++x)
            std::memcpy(o + x * 3, bg, 3);
        } else {
          const uint8_t* src_row = in + sy * in_stride;
          double col_sum = (static_cast<double>(origin_x) + left) * rx;
          float col_pos = static_cast<float>(col_sum);
          for (int64_t x = left; x < x_end; ++x) {
            const int64_t sx = static_cast<int64_t>(std::floor(col_sum));
            if (x >= 0) {
              // A column position outside [0, sw) takes the background colour; rows were already
              // checked against [0, sht).
              const uint8_t* p = (sx < 0 || sx >= sw) ? bg : src_row + sx * 3;
              std::memcpy(o + x * 3, p, 3);
            }
            col_sum = static_cast<double>(col_pos) + rx;
            col_pos = static_cast<float>(col_sum);
          }
        }
        // Reported only for rows inside the destination, so rows below 0 add no progress.
        PaintProgress(progress, stages, start, static_cast<int32_t>(y), static_cast<int32_t>(dht));
      }
      row_sum = static_cast<double>(row_pos) + ry;
      row_pos = static_cast<float>(row_sum);
    }
    return -1;
  });
}
