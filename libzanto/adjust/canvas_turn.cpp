// A picture painted turned into a canvas, one pixel at a time (thumbnails).
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

// Returns -1 once every pixel has been sent to the canvas, and 0 for a missing canvas, callback or
// pixels, a turn outside 0 to 3, or a header ReadPicture rejects.
extern "C" int32_t SetRotateBits(zanto_canvas* canvas, int32_t turn, const void* header,
                                 const void* pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!canvas || !canvas->set_pixel || !pixels || turn < 0 || turn > 3 || !ReadPicture(header, p))
      return 0;
    auto* in = static_cast<const uint8_t*>(pixels);
    const int32_t W = p.width, H = p.height;
    for (int32_t y = 0; y < H; ++y) {  // picture rows from the top
      // Stored rows run bottom-up, so the picture row y from the top is stored row H - 1 - y.
      const uint8_t* row = in + p.at(0, H - 1 - y);
      for (int32_t x = 0; x < W; ++x) {
        const uint8_t* q = row + 3 * x;
        // Bytes are blue, green, red; the canvas colour carries red in the low byte and blue in
        // bits 16 to 23.
        const uint32_t rgb = q[2] | uint32_t{q[1]} << 8 | uint32_t{q[0]} << 16;
        // Quarter turns: for W = 4, H = 2, case 1 sends (0, 0) to (1, 0) and case 3 sends it to
        // (0, 3).
        switch (turn) {
          case 0:
            canvas->set_pixel(canvas->user, x, y, rgb);
            break;
          case 1:
            canvas->set_pixel(canvas->user, H - 1 - y, x, rgb);
            break;
          case 2:
            canvas->set_pixel(canvas->user, W - 1 - x, H - 1 - y, rgb);
            break;
          case 3:
            canvas->set_pixel(canvas->user, y, W - 1 - x, rgb);
            break;
        }
      }
    }
    return -1;
  });
}
