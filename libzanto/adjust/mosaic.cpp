// Mosaic: squares of the rectangle filled with their average colour.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t MosaicBitmap(const void* header, const void* src_pixels, int32_t block_size,
                                int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                                void* dst_pixels, zanto_surface* progress, int32_t stages,
                                int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    // block_size must be at least 1, and the rectangle is cut at the picture's right and top
    // edges.
    if (!src_pixels || !dst_pixels || block_size < 1 || !ReadPicture(header, p) ||
        !CutRect(p, x, y, rect_width, rect_height, r))
      return 0;
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    // Tiles start at the rectangle's bottom-left corner and are cut at its far
    // edges; each band of tiles is averaged before it is written.
    for (int64_t band = r.y; band < r.y_end; band += block_size) {
      // The last band and the last tile may be shorter than block_size.
      const int64_t band_end = std::min<int64_t>(band + block_size, r.y_end);
      for (int64_t tile = r.x; tile < r.x_end; tile += block_size) {
        const int64_t tile_end = std::min<int64_t>(tile + block_size, r.x_end);
        int64_t sum[3] = {0, 0, 0};
        for (int64_t row = band; row < band_end; ++row)
          for (int64_t col = tile; col < tile_end; ++col)
            for (int c = 0; c < 3; ++c) sum[c] += in[p.at(col, row) + c];
        // count is never 0, because each band and each tile holds at least one row and one column.
        const int64_t count = (band_end - band) * (tile_end - tile);
        uint8_t mean[3];
        // The mean is rounded half up: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3.
        for (int c = 0; c < 3; ++c) mean[c] = ClampToByte((2 * sum[c] + count) / (2 * count));
        for (int64_t row = band; row < band_end; ++row)
          for (int64_t col = tile; col < tile_end; ++col)
            for (int c = 0; c < 3; ++c) out[p.at(col, row) + c] = mean[c];
      }
      // Progress is reported once per band, with the band's first row.
      PaintProgress(progress, stages, start, static_cast<int32_t>(band), p.height);
    }
    return -1;
  });
}
