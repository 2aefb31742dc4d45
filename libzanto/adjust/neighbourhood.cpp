/*
 * Sets up a neighbourhood and fills its padded edge rows. The constructor gives each distinct row
 * offset one slot, so all offsets sharing a row read one padded row. It also sizes the padded
 * buffer from the spread of the column offsets; Row calls Pad only for runs near the left or right
 * edge.
 */
#include "adjust/neighbourhood.h"

#include <cstring>

namespace zanto::adjust {

Neighbourhood::Neighbourhood(const Picture& p, const uint8_t* src, std::span<const Offset> offsets)
    : pic_(p), src_(src), offsets_(offsets.begin(), offsets.end()), taps_(offsets.size()) {
  for (const Offset& o : offsets_) {
    col_min_ = std::min(col_min_, o.col);
    col_max_ = std::max(col_max_, o.col);
    // The slot is taken before any push, so a new row offset gets index rows_.size(), the place it
    // is about to fill.
    auto it = std::find(rows_.begin(), rows_.end(), o.row);
    slot_of_.push_back(static_cast<size_t>(it - rows_.begin()));
    if (it == rows_.end()) rows_.push_back(o.row);
  }
  // col_min_ and col_max_ both start at 0, so the spread always includes the pixel's own column.
  padded_stride_ = 3 * (int64_t{p.width} + col_max_ - col_min_);
  padded_.resize(static_cast<size_t>(padded_stride_) * rows_.size());
}

void Neighbourhood::Pad(int32_t row, int32_t c0, int32_t c1) {
  const int64_t first = c0 + col_min_, last = c1 - 1 + col_max_;  // source columns
  const int64_t inside0 = std::clamp<int64_t>(first, 0, pic_.width);
  const int64_t inside1 = std::clamp<int64_t>(last + 1, inside0, pic_.width);
  for (size_t slot = 0; slot < rows_.size(); ++slot) {
    const uint8_t* in = RowStart(row, slot);
    uint8_t* out = padded_.data() + slot * padded_stride_;
    int64_t q = 0;
    // Columns left of the picture repeat its first pixel, and those past the right edge repeat its
    // last pixel.
    for (int64_t c = first; c < inside0; ++c, q += 3) std::memcpy(out + q, in, 3);
    std::memcpy(out + q, in + 3 * inside0, static_cast<size_t>(3 * (inside1 - inside0)));
    q += 3 * (inside1 - inside0);
    for (int64_t c = std::max(first, inside1); c <= last; ++c, q += 3)
      std::memcpy(out + q, in + 3 * (int64_t{pic_.width} - 1), 3);
  }
}

}  // namespace zanto::adjust
