// The trimming frame: the picture copied with the frame's outline inverted.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

// Copies the rectangle that CutRect gives from src to dst and inverts the frame's outline within
// it; dst pixels outside the rectangle are not written. Answers -1 when done, and 0 for null or
// shared buffers or for a header or rectangle that is refused.
extern "C" int32_t DrawTrimBox(const void* header, const void* src_pixels, int32_t frame_left,
                               int32_t frame_row, int32_t frame_width, int32_t frame_height,
                               int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                               void* dst_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    if (!src_pixels || !dst_pixels || src_pixels == dst_pixels || !ReadPicture(header, p) ||
        !CutRect(p, x, y, rect_width, rect_height, r))
      return 0;
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    // The frame in 64 bits: it may reach far outside the picture.
    const int64_t left = frame_left, right = left + frame_width - 1;
    const int64_t bottom = frame_row, top = bottom + frame_height - 1;
    for (int32_t row = r.y; row < r.y_end; ++row) {
      const bool edge_row = row == bottom || row == top;
      const bool inside_rows = row >= bottom && row <= top;
      const uint8_t* from = in + p.at(0, row);
      uint8_t* to = out + p.at(0, row);
      for (int32_t col = r.x; col < r.x_end; ++col) {
        const bool outline = (edge_row && col >= left && col <= right) ||
                             (inside_rows && (col == left || col == right));
        // XOR with 255 turns each byte v into 255 - v.
        const uint8_t flip = outline ? 255 : 0;
        for (int c = 0; c < 3; ++c) to[3 * col + c] = from[3 * col + c] ^ flip;
      }
    }
    return -1;
  });
}
