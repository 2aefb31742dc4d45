// The decoders behind the exported loaders, reading from any byte source.
// They return the loader's codes and hand the picture over only on success.
#pragma once

#include <cstdint>

#include "byte_source.h"
#include "core/dib.h"

namespace zanto::codecs {

int32_t DecodeJpeg(ByteSource& source, int32_t preview, const DecodeLimits& limits,
                   OwnedImage& out);
int32_t DecodePng(ByteSource& source, const DecodeLimits& limits, OwnedImage& out);
int32_t DecodeGif(ByteSource& source, const DecodeLimits& limits, OwnedImage& out);

// Whether a picture of width × height may be made under the limits and the
// library's pixel limit.
inline bool WithinLimits(int64_t width, int64_t height, const DecodeLimits& limits) {
  return FitsPixelLimit(width, height) && WithinPicturePixels(width, height) &&
         width * height <= limits.max_pixels;
}

}  // namespace zanto::codecs
