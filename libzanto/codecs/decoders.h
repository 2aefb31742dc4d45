// The decoders behind the exported loaders, reading from any byte source.
// They return the loader's codes and hand the picture over only on success.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "core/dib.h"

namespace zanto::codecs {

int32_t DecodeJpeg(ByteSource& source, int32_t preview, const DecodeLimits& limits,
                   OwnedImage& out);
int32_t DecodePng(ByteSource& source, const DecodeLimits& limits, OwnedImage& out);
int32_t DecodeGif(ByteSource& source, const DecodeLimits& limits, OwnedImage& out);

// The embedded ICC profile of a JPEG (its APP2 chunks joined) or PNG (iCCP)
// file, read from its headers without decoding the picture.
enum ProfileCode : int32_t { kProfileFound = -1, kNoProfile = 0, kProfileDamaged = 2 };
// The most a JPEG file can carry: 255 chunks of 65,519 bytes.
inline constexpr size_t kMaxJpegProfileBytes = 255 * 65519;
int32_t ReadJpegProfile(ByteSource& source, std::vector<uint8_t>& out);
int32_t ReadPngProfile(ByteSource& source, std::vector<uint8_t>& out);

// Whether a picture of width × height may be made under the limits and the
// library's pixel limit.
inline bool WithinLimits(int64_t width, int64_t height, const DecodeLimits& limits) {
  return FitsPixelLimit(width, height) && WithinPicturePixels(width, height) &&
         width * height <= limits.max_pixels;
}

}  // namespace zanto::codecs
