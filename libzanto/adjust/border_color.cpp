// The average colour of a picture's edge, the starting margin colour of the
// rotation tool.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t GetBorderColor(const void* header, const void* pixels, int32_t* out_red,
                                  int32_t* out_green, int32_t* out_blue) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || !out_red || !out_green || !out_blue || !ReadPicture(header, p)) return 0;
    auto* in = static_cast<const uint8_t*>(pixels);
    int64_t sum[3] = {0, 0, 0};
    auto add = [&](int64_t x, int64_t row) {
      for (int c = 0; c < 3; ++c) sum[c] += in[p.at(x, row) + c];
    };
    // A one-row picture adds its only row twice, as bottom and as top.
    for (int32_t x = 0; x < p.width; ++x) {
      add(x, 0);
      add(x, p.height - 1);
    }
    for (int32_t row = 1; row < p.height - 1; ++row) {
      add(0, row);
      add(p.width - 1, row);
    }
    const int64_t count = 2 * int64_t{p.width} + 2 * std::max<int64_t>(p.height - 2, 0);
    *out_blue = static_cast<int32_t>(sum[0] / count);
    *out_green = static_cast<int32_t>(sum[1] / count);
    *out_red = static_cast<int32_t>(sum[2] / count);
    return -1;
  });
}
