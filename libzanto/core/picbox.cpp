/*
 * Makes a black 24-bit image without resolution and lets the source's get_dib_bits callback fill
 * rows 0 to height and the header. A zero answer discards the image and returns 0.
 */
#include "core/boundary.h"
#include "dib.h"
#include "zanto.h"

extern "C" int32_t PicBox2BMP(zanto_dib_source* source, void* bitmap, int32_t width, int32_t height,
                              void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!source || !source->get_dib_bits || !out_header || !out_pixels) return 0;
    OwnedImage image;
    if (!NewImage(width, height, nullptr, image)) return 0;
    if (source->get_dib_bits(source->user, bitmap, 0, height, image.pixels(), image.header()) == 0)
      return 0;
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
