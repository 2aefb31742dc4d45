// The walk shared by the window operations (kernel filters, median): for each
// row of a rectangle, the neighbours at a fixed set of offsets are handed out
// as one pointer per offset, such that taps[t][b] is the byte of neighbour t
// for byte b of a run of the row. Edge pixels repeat outwards: runs near the
// left and right edges read from a small padded copy, the rest straight from
// the source.
#pragma once

#include <span>
#include <vector>

#include "adjust/picture.h"

namespace zanto::adjust {

// In pixels; positive is right and up (stored order).
struct Offset {
  int64_t row = 0;
  int64_t col = 0;
};

// Offsets beyond the picture read the same clamped pixel as the edge itself,
// so they are limited to the picture's size: this keeps the padding small
// whatever the step.
inline Offset LimitOffset(const Picture& p, int64_t row, int64_t col) {
  return {std::clamp<int64_t>(row, 1 - int64_t{p.height}, p.height - 1),
          std::clamp<int64_t>(col, 1 - int64_t{p.width}, p.width - 1)};
}

class Neighbourhood {
 public:
  Neighbourhood(const Picture& p, const uint8_t* src, std::span<const Offset> offsets);

  // Calls run(taps, own, dst_run, bytes) for pieces of row `row` between
  // columns x and x_end, where own points to the source bytes of the run and
  // dst_run to the same bytes of dst.
  template <typename Run>
  void Row(int32_t row, int32_t x, int32_t x_end, uint8_t* dst, Run&& run);

 private:
  const uint8_t* RowStart(int32_t row, size_t slot) const {
    const int64_t r = std::clamp<int64_t>(row + rows_[slot], 0, pic_.height - 1);
    return src_ + r * pic_.stride;
  }
  // Fills the padded rows for the output columns [c0, c1).
  void Pad(int32_t row, int32_t c0, int32_t c1);

  Picture pic_;
  const uint8_t* src_;
  std::vector<Offset> offsets_;
  std::vector<int64_t> rows_;    // distinct row offsets
  std::vector<size_t> slot_of_;  // offset index -> index into rows_
  int64_t col_min_ = 0, col_max_ = 0;
  std::vector<uint8_t> padded_;  // one padded row per slot
  int64_t padded_stride_ = 0;
  std::vector<const uint8_t*> taps_;
};

template <typename Run>
void Neighbourhood::Row(int32_t row, int32_t x, int32_t x_end, uint8_t* dst, Run&& run) {
  const uint8_t* own = src_ + row * pic_.stride;
  uint8_t* out = dst + row * pic_.stride;
  // [x, a) and [b, x_end) need clamped columns, [a, b) does not.
  const int32_t a = static_cast<int32_t>(std::clamp<int64_t>(-col_min_, x, x_end));
  const int32_t b = static_cast<int32_t>(std::clamp<int64_t>(pic_.width - col_max_, a, x_end));
  auto padded_run = [&](int32_t c0, int32_t c1) {
    if (c0 >= c1) return;
    Pad(row, c0, c1);
    for (size_t t = 0; t < offsets_.size(); ++t)
      taps_[t] = padded_.data() + slot_of_[t] * padded_stride_ + 3 * (offsets_[t].col - col_min_);
    run(taps_.data(), own + 3 * int64_t{c0}, out + 3 * int64_t{c0}, 3 * (c1 - c0));
  };
  padded_run(x, a);
  if (a < b) {
    for (size_t t = 0; t < offsets_.size(); ++t)
      taps_[t] = RowStart(row, slot_of_[t]) + 3 * (a + offsets_[t].col);
    run(taps_.data(), own + 3 * int64_t{a}, out + 3 * int64_t{a}, 3 * (b - a));
  }
  padded_run(b, x_end);
}

}  // namespace zanto::adjust
