// The decoders behind the exported loaders, reading from any byte source.
// They return the loader's codes and hand the picture over only on success.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "core/band_resample.h"
#include "core/dib.h"

namespace zanto::codecs {

// How a JPEG picture is decoded: preview as LoadJPEG's; fit_width and
// fit_height (both > 0, preview 0) let the decoder reduce the picture by 1/2,
// 1/4 or 1/8 while it stays at least twice that size; spare as
// NewImageReusing's.
struct JpegRequest {
  int32_t preview = 0;
  int32_t fit_width = 0, fit_height = 0;
  void** spare = nullptr;
};
int32_t DecodeJpeg(ByteSource& source, const JpegRequest& request, const DecodeLimits& limits,
                   OwnedImage& out);
// LoadJPEG with a request.
int32_t LoadJpegFile(const void* path, int32_t path_mode, void** out_header, void** out_pixels,
                     int32_t offset, const JpegRequest& request);

// A JPEG picture decoded straight into the area-average or exact-area shrink
// (the arguments of DoZantoM1a / DoZantoM2b without the source blocks) with
// bands of rows, so the whole picture is never held. The same codes as
// DecodeJpeg, the limits checked before the band is made; kJpegOtherSize when
// the picture is not src_w × src_h, kJpegReduced (nothing decoded) when the
// fit (as JpegRequest's) would have the decoder reduce it. The canvas comes out only when the whole
// file has decoded as DecodeJpeg would have.
struct BandShrink {
  BandKind kind = BandKind::kAreaAverage;
  int32_t src_w = 0, src_h = 0, scaled_w = 0, scaled_h = 0, canvas_w = 0, canvas_h = 0;
  int32_t offset_x = 0, offset_y = 0, bg_red = 0, bg_green = 0, bg_blue = 0;
  zanto_surface* progress = nullptr;
  int32_t stages = 0, start = 0;
  int32_t fit_width = 0, fit_height = 0;
};
inline constexpr int32_t kJpegOtherSize = 6;
inline constexpr int32_t kJpegReduced = 7;
int32_t DecodeJpegShrunk(ByteSource& source, const BandShrink& shrink, const DecodeLimits& limits,
                         OwnedImage& out);
int32_t LoadJpegFileShrunk(const void* path, int32_t path_mode, int32_t offset,
                           const BandShrink& shrink, void** out_header, void** out_pixels);

// The reduction of a width × height JPEG picture for a fit_width ×
// fit_height result: the largest of 8, 4 and 2 whose reduced picture (sides
// rounded up, as the decoder does) is at least twice the fit on both sides,
// else 1.
unsigned FitDenominator(int64_t width, int64_t height, int64_t fit_width, int64_t fit_height);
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
