// A 256-bin histogram and the walks that find levels in it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace zanto::adjust {

struct Histogram {
  std::array<int64_t, 256> count{};

  // The first level at which the running count reaches target; 255 when it
  // never does (only for targets above the number of samples).
  int32_t Reach(int64_t target) const {
    int64_t sum = 0;
    for (int32_t v = 0; v < 256; ++v)
      if ((sum += count[size_t(v)]) >= target) return v;
    return 255;
  }

  // Reach, or the level below when the count before the level is strictly
  // closer to the target.
  int32_t Middle(int64_t target) const {
    const int32_t v = Reach(target);
    int64_t before = 0;
    for (int32_t u = 0; u < v; ++u) before += count[size_t(u)];
    const int64_t at = before + count[size_t(v)];
    return v > 0 && std::llabs(target - before) < std::llabs(at - target) ? v - 1 : v;
  }
};

}  // namespace zanto::adjust
