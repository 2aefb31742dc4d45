// Brightness and contrast per channel over a rectangle.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

// Offsets are added per channel and contrast is a percentage that scales each level about 128;
// returns 0 for missing buffers, an unreadable header or a rectangle InsideRect refuses, otherwise
// -1.
extern "C" int32_t ColorCtlClip(const void* header, const void* src_pixels, int32_t red_offset,
                                int32_t green_offset, int32_t blue_offset, int32_t red_contrast,
                                int32_t green_contrast, int32_t blue_contrast, int32_t x, int32_t y,
                                int32_t rect_width, int32_t rect_height, void* dst_pixels,
                                zanto_surface* progress, int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    if (!src_pixels || !dst_pixels || !ReadPicture(header, p) ||
        !InsideRect(p, x, y, rect_width, rect_height, r))
      return 0;
    // Blue, green, red, the byte order of a stored pixel.
    const int32_t offset[3] = {blue_offset, green_offset, red_offset};
    const int32_t contrast[3] = {blue_contrast, green_contrast, red_contrast};
    // One lookup table per channel, built once, so each byte costs a single index. With contrast
    // 150 and offset 10, level 200 gives 1.5 * 72 + 128 + 10 = 246 and level 100 gives 96.
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
      for (int32_t o = 0; o < 256; ++o)
        table[c][o] = RoundToByte(contrast[c] / 100.0 * (o - 128) + 128 + offset[c]);
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    for (int32_t row = r.y; row < r.y_end; ++row) {
      // i advances one pixel (three bytes) at a time; dst is indexed with the same offsets, so it
      // shares the source layout.
      for (int64_t i = p.at(r.x, row); i < p.at(r.x_end, row); i += 3)
        for (int c = 0; c < 3; ++c) out[i + c] = table[c][in[i + c]];
      // Unlike the negative, progress counts rows within the rectangle against its height.
      PaintProgress(progress, stages, start, row - r.y, r.height());
    }
    return -1;
  });
}
