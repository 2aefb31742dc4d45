#include <algorithm>
#include <vector>

#include "core/boundary.h"
#include "dib.h"
#include "zanto.h"

namespace zanto {

// Source indices of a nearest-neighbour walk: position 0, then each next index
// is the integer part of (position + step) taken in double precision while
// the stored position is rounded back to single precision. Clamped to the
// last index so that drift in the float sum never reads past the source.
std::vector<int32_t> NearestIndices(int32_t count, float step, int32_t limit) {
  std::vector<int32_t> indices(static_cast<size_t>(count));
  float position = 0.0f;
  int32_t index = 0;
  for (int32_t i = 0; i < count; ++i) {
    indices[static_cast<size_t>(i)] = std::min(index, limit - 1);
    const double next = static_cast<double>(position) + static_cast<double>(step);
    index = static_cast<int32_t>(next);
    position = static_cast<float>(next);
  }
  return indices;
}

}  // namespace zanto

extern "C" int32_t DoReSizeM0(const void* src_header, const void* src_pixels, void** out_header,
                              void** out_pixels, int32_t src_w, int32_t src_h, int32_t target_w,
                              int32_t target_h, int32_t margin_x, int32_t margin_y) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!src_header || !src_pixels || !out_header || !out_pixels) return 0;
    if (!SourceFits(src_header, src_w, src_h) || target_w < 1 || target_h < 1 || margin_x < 0 ||
        margin_y < 0)
      return 0;
    const int64_t canvas_w = int64_t{target_w} + 2 * int64_t{margin_x};
    const int64_t canvas_h = int64_t{target_h} + 2 * int64_t{margin_y};
    if (!FitsPixelLimit(canvas_w, canvas_h)) return 0;
    OwnedImage image;
    if (!NewImage(static_cast<int32_t>(canvas_w), static_cast<int32_t>(canvas_h), src_header,
                  image))
      return 0;

    const int64_t out_stride = DibStride(canvas_w);
    const int64_t in_stride = DibStride(src_w);
    uint8_t* out = image.pixels();
    auto* in = static_cast<const uint8_t*>(src_pixels);

    // The white frame: whole rows below and above, side bands in between. The
    // row padding stays 0, as in every computed image.
    for (int64_t r = 0; r < margin_y; ++r) {
      std::memset(out + r * out_stride, 255, static_cast<size_t>(canvas_w * 3));
      std::memset(out + (canvas_h - 1 - r) * out_stride, 255, static_cast<size_t>(canvas_w * 3));
    }

    const float sx = static_cast<float>(static_cast<double>(src_w) / target_w);
    const float sy = static_cast<float>(static_cast<double>(src_h) / target_h);
    // Every row starts again at position 0, so the column walk is the same for
    // all rows and is taken once.
    const std::vector<int32_t> columns = NearestIndices(target_w, sx, src_w);
    const std::vector<int32_t> rows = NearestIndices(target_h, sy, src_h);

    for (int32_t i = 0; i < target_h; ++i) {
      uint8_t* row = out + (i + int64_t{margin_y}) * out_stride;
      std::memset(row, 255, static_cast<size_t>(margin_x) * 3);
      std::memset(row + (int64_t{margin_x} + target_w) * 3, 255,
                  static_cast<size_t>(canvas_w - margin_x - target_w) * 3);
      const uint8_t* src_row = in + rows[static_cast<size_t>(i)] * in_stride;
      uint8_t* o = row + int64_t{margin_x} * 3;
      for (int32_t j = 0; j < target_w; ++j, o += 3) {
        const uint8_t* p = src_row + columns[static_cast<size_t>(j)] * 3;
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
      }
    }
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
