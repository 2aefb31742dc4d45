/*
 * Copies an inclusive rectangle out of a 24-bit bottom-up picture into a new image of exactly that
 * size and hands both new blocks to the caller. A rectangle that reaches outside the source is
 * refused with 0, and -1 reports success. Rows are copied one by one because the source and result
 * strides differ.
 */
#include "core/boundary.h"
#include "dib.h"
#include "zanto.h"

extern "C" int32_t CopyBits(const void* header, const void* pixels, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!header || !pixels || !out_header || !out_pixels || PixelBytesOf(header) < 0) return 0;
    const BitmapInfoHeader h = ReadHeader(header);
    // Nothing is clipped: a rectangle that leaves the picture is refused.
    if (left < 0 || top < 0 || left > right || top > bottom || right >= h.biWidth ||
        bottom >= h.biHeight)
      return 0;
    // Bounds are inclusive: left 2 and right 5 give a width of 4.
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    OwnedImage image;
    if (!NewImage(width, height, header, image)) return 0;

    const int64_t in_stride = DibStride(h.biWidth);
    const int64_t out_stride = DibStride(width);
    auto* in = static_cast<const uint8_t*>(pixels);
    for (int32_t k = 0; k < height; ++k) {
      // Rows are stored bottom-up, so picture row top + k sits at stored index biHeight - 1 - (top
      // + k). With biHeight 10, top 2 and k 0 that is stored row 7. The result row is mirrored the
      // same way, at height - 1 - k.
      const uint8_t* from = in + (h.biHeight - 1 - (top + k)) * in_stride + left * 3;
      std::memcpy(image.pixels() + (height - 1 - k) * out_stride, from, size_t(width) * 3);
    }
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
