// Negative: every byte of the rectangle inverted.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

// Returns -1 on success, and 0 for missing buffers, an unreadable header or a rectangle CutRect
// refuses; dst bytes outside the rectangle are not written here.
extern "C" int32_t ColInvBitmap(const void* header, const void* src_pixels, int32_t x, int32_t y,
                                int32_t rect_width, int32_t rect_height, void* dst_pixels,
                                zanto_surface* progress, int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    if (!src_pixels || !dst_pixels || !ReadPicture(header, p) ||
        !CutRect(p, x, y, rect_width, rect_height, r))
      return 0;
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    for (int32_t row = r.y; row < r.y_end; ++row) {
      // Both are byte offsets in one row, so the loop inverts all three channels of each pixel
      // from column r.x up to r.x_end, e.g. 30 becomes 225.
      const int64_t from = p.at(r.x, row), to = p.at(r.x_end, row);
      for (int64_t i = from; i < to; ++i) out[i] = static_cast<uint8_t>(255 - in[i]);
      // Progress here counts absolute rows against the whole picture height.
      PaintProgress(progress, stages, start, row, p.height);
    }
    return -1;
  });
}
