// The weighted window filter behind ApplyFilter and ApplyFilterEx.
#pragma once

#include <span>

#include "adjust/neighbourhood.h"

namespace zanto::adjust {

struct FilterSettings {
  int32_t mode = 0;        // 1 subtractive, anything else direct
  int32_t divisor = 1;     // 0 stands for 0.000001
  int32_t strength = 100;  // percent, subtractive mode only
  int32_t threshold = 0;
  int32_t offset[3] = {0, 0, 0};  // blue, green, red
};

struct Weight {
  Offset offset;
  int32_t weight = 0;
};

// The non-zero weights of a size x size window whose samples lie step pixels
// apart around the centre; weight(k, l) gives the weight of window position
// (k, l), k counting rows upwards.
template <typename WeightOf>
std::vector<Weight> WindowWeights(const Picture& p, int32_t first, int32_t last, int32_t centre,
                                  int64_t step, WeightOf&& weight) {
  std::vector<Weight> out;
  for (int32_t k = first; k <= last; ++k)
    for (int32_t l = first; l <= last; ++l)
      if (const int32_t w = weight(k, l); w != 0)
        out.push_back({LimitOffset(p, (k - centre) * step, (l - centre) * step), w});
  return out;
}

// Filters the rectangle of src into the same pixels of dst (a different block
// of the same layout), painting progress after each row with that row and
// progress_rows.
void Filter(const Picture& p, const uint8_t* src, uint8_t* dst, const Rect& rect,
            std::span<const Weight> weights, const FilterSettings& settings,
            zanto_surface* progress, int32_t stages, int32_t start, int32_t progress_rows);

}  // namespace zanto::adjust
