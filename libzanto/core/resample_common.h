// What the three canvas resamplers share: their arguments, the canvas with its
// background, the row sums and exact rounded averages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "core/boundary.h"
#include "dib.h"

namespace zanto {

// The canvas placement arguments, widened to 64 bits so that offset + size
// and the products of the cell tables cannot overflow.
struct Placement {
  const uint8_t* src = nullptr;
  int64_t src_stride = 0;
  // The source row that src points at. A whole picture starts at row 0; a
  // band of rows held top-down has its top row here and a negative stride.
  int64_t src_row0 = 0;
  int64_t src_w = 0, src_h = 0;
  int64_t scaled_w = 0, scaled_h = 0;
  int64_t canvas_w = 0, canvas_h = 0;
  int64_t offset_x = 0, offset_y = 0;
  uint8_t background[3] = {};  // blue, green, red: the order of the stored bytes

  const uint8_t* Row(int64_t y) const { return src + (y - src_row0) * src_stride; }
};

// The canvas rows [row_begin, row_end) and columns [col_begin, col_end) that
// the resampler computes. Every other canvas pixel is background.
struct Region {
  int64_t row_begin = 0, row_end = 0, col_begin = 0, col_end = 0;
  bool empty() const { return row_begin >= row_end || col_begin >= col_end; }
};

// The region cut to the canvas, its ends never before its beginnings.
inline Region CutToCanvas(Region r, const Placement& p) {
  r.row_begin = std::min(r.row_begin, p.canvas_h);
  r.row_end = std::clamp(r.row_end, r.row_begin, p.canvas_h);
  r.col_begin = std::min(r.col_begin, p.canvas_w);
  r.col_end = std::clamp(r.col_end, r.col_begin, p.canvas_w);
  return r;
}

// The first canvas row or column that shows the picture: a positive offset
// leaves a margin; a negative one cuts the picture and leaves none.
constexpr int64_t FirstPlaced(int64_t offset) { return offset >= 1 ? offset : 0; }

// The sizes, offset and background of a resampler call, widened; no source
// block yet.
Placement PlacementOf(int32_t src_w, int32_t src_h, int32_t scaled_w, int32_t scaled_h,
                      int32_t canvas_w, int32_t canvas_h, int32_t offset_x, int32_t offset_y,
                      int32_t bg_red, int32_t bg_green, int32_t bg_blue);

// Checks and widens the arguments. False for a missing block, a source block
// smaller than src_w × src_h (or a size below 1) and a scaled size below 1;
// the canvas size is checked when it is made.
bool ReadPlacement(const void* src_header, const void* src_pixels, void** out_header,
                   void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                   int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                   int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                   Placement& p);

// Makes the canvas with the source's resolution and paints every pixel
// outside `computed` in the background colour. False when the canvas size is
// below 1, above the pixel block limit, or cannot be had.
bool MakeCanvas(const Placement& p, const Region& computed, const void* src_header,
                OwnedImage& canvas);

// Sums `rows` source rows from `first` down the stride, byte by byte, over n
// bytes: acc[k] = Σ row[k]. No rows gives zeros.
template <typename Acc>
void SumRows(const uint8_t* first, int64_t stride, int64_t rows, size_t n, Acc* acc) {
  if (rows <= 0) {
    std::fill_n(acc, n, Acc{0});
    return;
  }
  const uint8_t* row = first;
  for (size_t k = 0; k < n; ++k) acc[k] = row[k];
  // Two rows per pass halve the loads and stores of the accumulator; a byte
  // pair fits 16 bits.
  int64_t r = 1;
  for (; r + 1 < rows; r += 2) {
    const uint8_t* a = first + r * stride;
    const uint8_t* b = a + stride;
    for (size_t k = 0; k < n; ++k) acc[k] += static_cast<uint16_t>(a[k] + b[k]);
  }
  if (r < rows) {
    row = first + r * stride;
    for (size_t k = 0; k < n; ++k) acc[k] += row[k];
  }
}

// floor(x / d) for x below 2^50 by one multiplication: the estimate from the
// reciprocal is off by at most one, and that is corrected.
class Divider {
 public:
  explicit Divider(uint64_t d) : d_(d), inverse_(1.0 / static_cast<double>(d)) {}
  uint64_t operator()(uint64_t x) const {
    uint64_t q = static_cast<uint64_t>(static_cast<double>(x) * inverse_);
    if (q * d_ > x)
      --q;
    else if ((q + 1) * d_ <= x)
      ++q;
    return q;
  }

 private:
  uint64_t d_;
  double inverse_;
};

// The mean of `count` samples from their sum, halves rounded up:
// floor(sum / count + 1/2) = floor((2 sum + count) / (2 count)), exactly.
// For the usual cell sizes the quotient is the high half of one 64 × 64-bit
// product with m = ceil(2^64 / d); that is exact while x × d < 2^64, which
// x <= 511 count and d = 2 count keep for counts below 2^27. Larger cells
// divide through the reciprocal.
class RoundedMean {
 public:
  explicit RoundedMean(uint64_t count)
      : count_(count),
        multiplier_(count < (uint64_t{1} << 27) ? UINT64_MAX / (2 * count) + 1 : 0),
        divide_(2 * count) {}
  uint8_t operator()(uint64_t sum) const {
    __extension__ using uint128 = unsigned __int128;
    const uint64_t x = 2 * sum + count_;
    const uint64_t q = multiplier_ != 0
                           ? static_cast<uint64_t>((static_cast<uint128>(x) * multiplier_) >> 64)
                           : divide_(x);
    return static_cast<uint8_t>(std::min<uint64_t>(q, 255));
  }

 private:
  uint64_t count_;
  uint64_t multiplier_;  // 0 when the product could overflow
  Divider divide_;
};

// The source rows [first, end) that one canvas row reads, cut to the source.
struct RowSpan {
  int64_t first = 0, end = 0;
};

// A shrink that computes its canvas one row at a time, so that the source can
// come in bands: each canvas row reads only the rows Needs names, and the
// spans never move up as the canvas rows go down.
class CanvasRows {
 public:
  virtual ~CanvasRows() = default;
  virtual RowSpan Needs(int64_t row) const = 0;
  // Canvas row `row` into out (its first computed pixel) from p's rows.
  virtual void Make(const Placement& p, int64_t row, uint8_t* out) = 0;
};

// The canvas rows of the area-average shrink (DoZantoM1a) and of the
// exact-area shrink (DoZantoM2b), with the regions they compute.
Region AreaAverageRegion(const Placement& p);
std::unique_ptr<CanvasRows> AreaAverageRows(const Placement& p, const Region& r);
Region ExactAreaRegion(const Placement& p);
std::unique_ptr<CanvasRows> ExactAreaRows(const Placement& p, const Region& r);

// Computes every row of the region bottom to top, with progress after each.
void MakeAllRows(const Placement& p, const Region& r, CanvasRows& rows, OwnedImage& canvas,
                 zanto_surface* progress, int32_t stages, int32_t start);

// The body of every canvas resampler: checks and widens the arguments (one
// check for all three), computes the region that region_of gives, cut to the
// canvas, makes the canvas with its background, lets fill compute the region
// and hands the canvas over. -1; 0 for bad arguments or when memory runs out.
template <typename RegionOf, typename Fill>
int32_t ResampleOntoCanvas(const void* src_header, const void* src_pixels, void** out_header,
                           void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                           int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                           int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                           RegionOf region_of, Fill fill) noexcept {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Placement p;
    if (!ReadPlacement(src_header, src_pixels, out_header, out_pixels, src_w, src_h, scaled_w,
                       scaled_h, canvas_w, canvas_h, offset_x, offset_y, bg_red, bg_green, bg_blue,
                       p))
      return 0;
    const Region r = CutToCanvas(region_of(p), p);
    OwnedImage canvas;
    if (!MakeCanvas(p, r, src_header, canvas)) return 0;
    fill(p, r, canvas);
    canvas.HandOver(out_header, out_pixels);
    return -1;
  });
}

}  // namespace zanto
