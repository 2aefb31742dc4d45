// Quarter turns and flips: every one is a copy in which pixel (c, d) of the
// new image is read at base + d * row_step + c * col_step of the old one.
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

namespace zanto::adjust {
namespace {

struct Walk {
  int32_t width, height;  // of the new image
  int64_t base, row_step, col_step;
};

// Tiles keep the rows that a quarter turn reads column-wise in the cache.
constexpr int32_t kTile = 64;

int32_t Remap(const void* header, const void* pixels, const Walk& w, void** out_header,
              void** out_pixels, bool swap_resolution = false) {
  OwnedImage image;
  if (!NewImage(w.width, w.height, header, image)) return 0;
  if (swap_resolution) {
    BitmapInfoHeader h = ReadHeader(image.header());
    std::swap(h.biXPelsPerMeter, h.biYPelsPerMeter);
    WriteHeader(image.header(), h);
  }
  const int64_t out_stride = DibStride(w.width);
  auto* in = static_cast<const uint8_t*>(pixels) + w.base;
  uint8_t* out = image.pixels();
  for (int32_t d0 = 0; d0 < w.height; d0 += kTile) {
    const int32_t d1 = std::min(w.height, d0 + kTile);
    for (int32_t c0 = 0; c0 < w.width; c0 += kTile) {
      const int32_t c1 = std::min(w.width, c0 + kTile);
      for (int32_t d = d0; d < d1; ++d) {
        const int64_t row = d * w.row_step;
        uint8_t* to = out + d * out_stride;
        for (int32_t c = c0; c < c1; ++c) {
          const uint8_t* from = in + (row + c * w.col_step);
          to[3 * c] = from[0];
          to[3 * c + 1] = from[1];
          to[3 * c + 2] = from[2];
        }
      }
    }
  }
  image.HandOver(out_header, out_pixels);
  return -1;
}

bool Accept(const void* header, const void* pixels, void** out_header, void** out_pixels,
            Picture& p) {
  return pixels && out_header && out_pixels && ReadPicture(header, p);
}

}  // namespace
}  // namespace zanto::adjust

using namespace zanto::adjust;

extern "C" int32_t RotateBits(const void* header, const void* pixels, int32_t turn,
                              void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!Accept(header, pixels, out_header, out_pixels, p)) return 0;
    const int64_t W = p.width, H = p.height, s = p.stride;
    switch (turn) {
      case 0:  // (x, r) -> (x, r)
        return Remap(header, pixels, {p.width, p.height, 0, s, 3}, out_header, out_pixels);
      case 1:  // (x, r) -> (r, W - 1 - x)
        return Remap(header, pixels, {p.height, p.width, 3 * (W - 1), -3, s}, out_header,
                     out_pixels);
      case 2:  // (x, r) -> (W - 1 - x, H - 1 - r)
        return Remap(header, pixels, {p.width, p.height, (H - 1) * s + 3 * (W - 1), -s, -3},
                     out_header, out_pixels);
      case 3:  // (x, r) -> (H - 1 - r, x)
        return Remap(header, pixels, {p.height, p.width, (H - 1) * s, 3, -s}, out_header,
                     out_pixels);
      default:
        // A black picture would pass for a turned one; callers only mean 0 to 3.
        return 0;
    }
  });
}

extern "C" int32_t RevTBBits(const void* header, const void* pixels, void** out_header,
                             void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!Accept(header, pixels, out_header, out_pixels, p)) return 0;
    return Remap(header, pixels, {p.width, p.height, (p.height - 1) * p.stride, -p.stride, 3},
                 out_header, out_pixels);
  });
}

extern "C" int32_t RevLRBits(const void* header, const void* pixels, void** out_header,
                             void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!Accept(header, pixels, out_header, out_pixels, p)) return 0;
    return Remap(header, pixels, {p.width, p.height, 3 * (int64_t{p.width} - 1), p.stride, -3},
                 out_header, out_pixels);
  });
}

extern "C" int32_t OrientBits(const void* header, const void* pixels, int32_t orientation,
                              void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!Accept(header, pixels, out_header, out_pixels, p)) return 0;
    const int64_t W = p.width, H = p.height, s = p.stride;
    // New pixel (c, d) is upright column c, stored row d; the walks follow
    // from where each value puts the file's first row and column.
    switch (orientation) {
      case 1:
        return Remap(header, pixels, {p.width, p.height, 0, s, 3}, out_header, out_pixels);
      case 2:  // mirrored left to right
        return Remap(header, pixels, {p.width, p.height, 3 * (W - 1), s, -3}, out_header,
                     out_pixels);
      case 3:  // upside down
        return Remap(header, pixels, {p.width, p.height, (H - 1) * s + 3 * (W - 1), -s, -3},
                     out_header, out_pixels);
      case 4:  // mirrored top to bottom
        return Remap(header, pixels, {p.width, p.height, (H - 1) * s, -s, 3}, out_header,
                     out_pixels);
      case 5:  // transposed
        return Remap(header, pixels, {p.height, p.width, (H - 1) * s + 3 * (W - 1), -3, -s},
                     out_header, out_pixels, true);
      case 6:  // needs a quarter turn clockwise
        return Remap(header, pixels, {p.height, p.width, 3 * (W - 1), -3, s}, out_header,
                     out_pixels, true);
      case 7:  // transposed across the other diagonal
        return Remap(header, pixels, {p.height, p.width, 0, 3, s}, out_header, out_pixels, true);
      case 8:  // needs a quarter turn counter-clockwise
        return Remap(header, pixels, {p.height, p.width, (H - 1) * s, 3, -s}, out_header,
                     out_pixels, true);
      default:
        return 0;
    }
  });
}
