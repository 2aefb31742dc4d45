// Noise removal: the per-channel median of the masked neighbours. Every byte
// of a run is an independent median, so a comparator network runs over whole
// runs with byte-wise min and max, which the compiler turns into vector code;
// its cost grows as n log^2 n with the window, not n^2.
#include <array>

#include "adjust/neighbourhood.h"
#include "adjust/selection_network.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t NoiseCut(const void* header, const void* src_pixels, const int32_t* mask,
                            int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                            void* dst_pixels, int32_t inner3, zanto_surface* progress,
                            int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    if (!src_pixels || !dst_pixels || src_pixels == dst_pixels || !mask ||
        !ReadPicture(header, p) || !CutRect(p, x, y, rect_width, rect_height, r))
      return 0;
    const int32_t first = inner3 ? 1 : 0, last = inner3 ? 3 : 4;
    std::vector<Offset> offsets;
    for (int32_t k = first; k <= last; ++k)
      for (int32_t l = first; l <= last; ++l)
        if (mask[k * 5 + l] == 1) offsets.push_back(LimitOffset(p, k - 2, l - 2));
    if (offsets.empty()) return 0;  // no median of nothing

    const int n = static_cast<int>(offsets.size());
    const int rank = (n - 1) / 2;
    const std::vector<Comparator> network = SelectionNetwork(n, rank);
    constexpr int32_t kChunk = 512;
    std::vector<std::array<uint8_t, kChunk>> samples(offsets.size());
    Neighbourhood hood(p, static_cast<const uint8_t*>(src_pixels), offsets);
    auto run = [&](const uint8_t* const* taps, const uint8_t*, uint8_t* out, int32_t bytes) {
      for (int32_t s = 0; s < bytes; s += kChunk) {
        const int32_t len = std::min(kChunk, bytes - s);
        for (int t = 0; t < n; ++t) std::copy_n(taps[t] + s, len, samples[size_t(t)].data());
        for (const Comparator& c : network) {
          uint8_t* a = samples[c.low].data();
          uint8_t* b = samples[c.high].data();
          for (int32_t i = 0; i < len; ++i) {
            const uint8_t lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
            a[i] = lo;
            b[i] = hi;
          }
        }
        std::copy_n(samples[size_t(rank)].data(), len, out + s);
      }
    };
    for (int32_t row = r.y; row < r.y_end; ++row) {
      hood.Row(row, r.x, r.x_end, static_cast<uint8_t*>(dst_pixels), run);
      PaintProgress(progress, stages, start, row, p.height);
    }
    return -1;
  });
}
