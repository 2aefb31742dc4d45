// A difference image and its re-application: CompSubBits stores first -
// second around 128, SynthBits adds a share of such a difference back.
#include <cmath>

#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t CompSubBits(const void* header, const void* first_pixels,
                               const void* /*second_header*/, const void* second_pixels,
                               void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    if (!out_header || !out_pixels) return 0;
    // 0 is also the mean of two equal pictures; a failure is told apart by the
    // out-arguments, which are cleared first.
    *out_header = nullptr;
    *out_pixels = nullptr;
    Picture p;
    if (!first_pixels || !second_pixels || !ReadPicture(header, p)) return 0;
    OwnedImage image;
    if (!NewImage(p.width, p.height, header, image)) return 0;
    auto* a = static_cast<const uint8_t*>(first_pixels);
    auto* b = static_cast<const uint8_t*>(second_pixels);
    uint8_t* out = image.pixels();
    int64_t sum = 0;
    for (int64_t i = 0; i < p.bytes(); ++i) {
      const int32_t d = int32_t{a[i]} - b[i];
      out[i] = static_cast<uint8_t>(d + 128);
      sum += d < 0 ? -d : d;
    }
    const double samples = static_cast<double>(p.width) * p.height * 3;
    const int32_t mean = static_cast<int32_t>(std::floor(sum / 256.0 / samples * 10000));
    image.HandOver(out_header, out_pixels);
    return mean;
  });
}

extern "C" int32_t SynthBits(const void* header, const void* pixels, const void* /*diff_header*/,
                             const void* diff_pixels, void** out_header, void** out_pixels,
                             int32_t percent) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || !diff_pixels || !out_header || !out_pixels || !ReadPicture(header, p)) return 0;
    OwnedImage image;
    if (!NewImage(p.width, p.height, header, image)) return 0;
    // The change for each difference byte, truncated toward zero as C divides.
    int64_t change[256];
    for (int32_t d = 0; d < 256; ++d) change[d] = (int64_t{d} - 128) * percent / 100;
    auto* in = static_cast<const uint8_t*>(pixels);
    auto* diff = static_cast<const uint8_t*>(diff_pixels);
    uint8_t* out = image.pixels();
    for (int64_t i = 0; i < p.bytes(); ++i) out[i] = ClampToByte(in[i] + change[diff[i]]);
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
