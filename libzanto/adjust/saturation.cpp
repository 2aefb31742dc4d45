// Saturation change: each pixel through HLS with its saturation scaled.
// The planes of the two conversions are not kept: a pixel's result depends
// only on its own colour, so it is converted there and back in one step.
#include "adjust/hls.h"
#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t ChangeSaturationBits(const void* header, const void* pixels, int32_t percent,
                                        void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || !out_header || !out_pixels || !ReadPicture(header, p)) return 0;
    OwnedImage image;
    if (!NewImage(p.width, p.height, header, image)) return 0;
    const double f = percent / 100.0;
    auto* in = static_cast<const uint8_t*>(pixels);
    for (int32_t row = 0; row < p.height; ++row) {
      const uint8_t* q = in + p.at(0, row);
      uint8_t* o = image.pixels() + p.at(0, row);
      for (int32_t x = 0; x < p.width; ++x, q += 3, o += 3) {
        const Hls v = RgbToHls(q[2], q[1], q[0]);
        // Saturated pixels gain less, pale pixels lose less.
        double k = f;
        if (f > 1 && v.s > 0.5)
          k = (f - 1) * (1.5 - v.s) + 1;
        else if (f < 1 && v.s < 0.5)
          k = 1 - (1 - f) * (v.s + 0.5);
        const Rgb8 back = HlsToRgb(v.h, v.l, std::clamp(v.s * k, 0.0, 1.0));
        o[0] = static_cast<uint8_t>(back.b);
        o[1] = static_cast<uint8_t>(back.g);
        o[2] = static_cast<uint8_t>(back.r);
      }
    }
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
