// What the adjustment operations share: the picture a header describes, the
// two kinds of rectangle, and the rounding of the filters.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/dib.h"

namespace zanto::adjust {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  int64_t stride = 0;

  int64_t bytes() const { return stride * height; }
  // Offset of pixel (x, row), row in stored order.
  int64_t at(int64_t x, int64_t row) const { return row * stride + 3 * x; }
};

// False when the header describes no 24-bit picture the library can work on.
inline bool ReadPicture(const void* header, Picture& out) {
  if (PixelBytesOf(header) < 0) return false;
  const BitmapInfoHeader h = ReadHeader(header);
  out = {h.biWidth, h.biHeight, DibStride(h.biWidth)};
  return true;
}

// Columns [x, x_end) and stored rows [y, y_end).
struct Rect {
  int32_t x = 0, y = 0, x_end = 0, y_end = 0;
  int32_t width() const { return x_end - x; }
  int32_t height() const { return y_end - y; }
};

// A rectangle that starts inside the picture and is cut at its right and top.
inline bool CutRect(const Picture& p, int32_t x, int32_t y, int32_t w, int32_t h, Rect& out) {
  if (x < 0 || y < 0 || w < 1 || h < 1 || x >= p.width || y >= p.height) return false;
  out = {x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + w, p.width)),
         static_cast<int32_t>(std::min<int64_t>(int64_t{y} + h, p.height))};
  return true;
}

// A rectangle that must lie wholly inside the picture.
inline bool InsideRect(const Picture& p, int32_t x, int32_t y, int32_t w, int32_t h, Rect& out) {
  if (x < 0 || y < 0 || w < 1 || h < 1 || int64_t{x} + w > p.width || int64_t{y} + h > p.height)
    return false;
  out = {x, y, x + w, y + h};
  return true;
}

// Half away from zero, then clamped to a byte. Written so that huge values
// and NaN never reach an integer conversion.
inline uint8_t RoundToByte(double v) {
  if (!(v >= 0)) return 0;  // v - 0.5 truncates to 0 or less
  const double t = v + 0.5;
  return t >= 255.0 ? uint8_t{255} : static_cast<uint8_t>(static_cast<int32_t>(t));
}

inline uint8_t ClampToByte(int64_t v) {
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// Colours outside a byte are refused rather than wrapped.
inline bool IsByte(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace zanto::adjust
