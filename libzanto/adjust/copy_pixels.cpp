// What a canvas shows, copied or blended into a picture: the text and arrow
// tools draw into an off-screen canvas, black meaning "nothing here".
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

namespace zanto::adjust {
namespace {

// Calls put(column, stored row, colour) for every non-black canvas pixel of
// the width x height block read from (canvas_left, canvas_top) whose target
// lies in the picture.
template <typename Put>
void ForEachCovered(zanto_canvas* canvas, const Picture& p, int32_t target_left, int32_t target_top,
                    int32_t canvas_left, int32_t canvas_top, int32_t width, int32_t height,
                    Put&& put) {
  // Only the part of the block that lands in the picture is read.
  const int64_t j0 = std::max<int64_t>(0, -int64_t{target_left});
  // With j0, this keeps target_left + j inside 0 to p.width - 1: for target_left -3, width 10 and
  // a picture 5 wide, j runs 3 to 7, landing on columns 0 to 4.
  const int64_t j1 = std::min<int64_t>(width, int64_t{p.width} - target_left);
  // The same for rows; a block wholly outside the picture leaves i0 >= i1 and reads nothing.
  const int64_t i0 = std::max<int64_t>(0, -int64_t{target_top});
  const int64_t i1 = std::min<int64_t>(height, int64_t{p.height} - target_top);
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t cy = int64_t{canvas_top} + i;
    // Canvas coordinates are formed in 64 bits; any that do not fit get_pixel's int32 arguments
    // are skipped, not wrapped.
    if (cy < INT32_MIN || cy > INT32_MAX) continue;
    for (int64_t j = j0; j < j1; ++j) {
      const int64_t cx = int64_t{canvas_left} + j;
      if (cx < INT32_MIN || cx > INT32_MAX) continue;
      const uint32_t rgb =
          canvas->get_pixel(canvas->user, static_cast<int32_t>(cx), static_cast<int32_t>(cy));
      // Black means nothing was drawn there, and the invalid marker is skipped likewise, so
      // neither touches the picture.
      if (rgb == 0 || rgb == ZANTO_CANVAS_INVALID) continue;
      // target_top counts rows from the top while stored rows run bottom-up: target row 0 is
      // stored row p.height - 1.
      const int64_t row = p.height - 1 - (target_top + i);
      put(target_left + j, row, rgb);
    }
  }
}

}  // namespace
}  // namespace zanto::adjust

using namespace zanto;
using namespace zanto::adjust;

// Writes covered canvas colours straight over the picture in place; returns -1 on success, and 0
// for a missing canvas or callback, an empty block or an unreadable header.
extern "C" int32_t CopyPixels(zanto_canvas* canvas, int32_t target_left, int32_t target_top,
                              int32_t canvas_left, int32_t canvas_top, int32_t width,
                              int32_t height, const void* header, void* pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!canvas || !canvas->get_pixel || !pixels || width < 1 || height < 1 ||
        !ReadPicture(header, p))
      return 0;
    auto* out = static_cast<uint8_t*>(pixels);
    ForEachCovered(canvas, p, target_left, target_top, canvas_left, canvas_top, width, height,
                   [&](int64_t x, int64_t row, uint32_t rgb) {
                     uint8_t* q = out + p.at(x, row);
                     // The canvas keeps red low and blue in bits 16 to 23, so the bytes are
                     // unpacked into blue, green, red order.
                     q[0] = static_cast<uint8_t>(rgb >> 16);
                     q[1] = static_cast<uint8_t>(rgb >> 8);
                     q[2] = static_cast<uint8_t>(rgb);
                   });
    return -1;
  });
}

// Blends the given colour over src into dst wherever the canvas, read from its own origin, is not
// black; dst pixels outside that are not written, and src and dst must be separate buffers.
extern "C" int32_t CopyPixelsEX(const void* src_header, const void* src_pixels,
                                zanto_canvas* canvas, int32_t target_left, int32_t target_top,
                                int32_t width, int32_t height, int32_t red, int32_t green,
                                int32_t blue, void* dst_header, void* dst_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!src_header || !src_pixels || !canvas || !canvas->get_pixel || !dst_pixels ||
        src_pixels == dst_pixels || width < 1 || height < 1 || !IsByte(red) || !IsByte(green) ||
        !IsByte(blue) || !ReadPicture(dst_header, p))
      return 0;
    // dst takes the resolution fields of the source header before any pixel is written.
    BitmapInfoHeader dh = ReadHeader(dst_header);
    const BitmapInfoHeader sh = ReadHeader(src_header);
    dh.biXPelsPerMeter = sh.biXPelsPerMeter;
    dh.biYPelsPerMeter = sh.biYPelsPerMeter;
    WriteHeader(dst_header, dh);

    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    const int32_t colour[3] = {blue, green, red};
    ForEachCovered(canvas, p, target_left, target_top, 0, 0, width, height,
                   [&](int64_t x, int64_t row, uint32_t rgb) {
                     // The canvas pixel's mean brightness, 0 to 255, is the blend weight given to
                     // the colour.
                     const int32_t o = ((rgb & 0xFF) + (rgb >> 8 & 0xFF) + (rgb >> 16 & 0xFF)) / 3;
                     const int64_t at = p.at(x, row);
                     for (int c = 0; c < 3; ++c) {
                       // Each term is divided separately with integer truncation: colour 200 over
                       // source 100 at o = 128 gives 100 + 49 = 149.
                       const int32_t v = colour[c] * o / 256 + in[at + c] * (255 - o) / 256;
                       out[at + c] = static_cast<uint8_t>(std::min(v, 255));
                     }
                   });
    // Success is -1 even when no canvas pixel was covered.
    return -1;
  });
}
