// RGB and HLS, per colour and as whole planes.
#include "adjust/hls.h"

#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

extern "C" void RGBtoHLS(int32_t red, int32_t green, int32_t blue, double* out_h, double* out_l,
                         double* out_s) {
  // Nothing is written unless all three outputs are given.
  if (!out_h || !out_l || !out_s) return;
  // The channels are taken as 0..255. Hue comes out in degrees from 0 up to 360, and lightness and
  // saturation from 0 to 1; a grey gets hue 0 and saturation 0.
  const Hls v = RgbToHls(red, green, blue);
  *out_h = v.h;
  *out_l = v.l;
  *out_s = v.s;
}

extern "C" void HLStoRGB(double h, double l, double s, int32_t* out_red, int32_t* out_green,
                         int32_t* out_blue) {
  if (!out_red || !out_green || !out_blue) return;
  // Each channel comes out of ToChannel, so it is always within 0..255.
  const Rgb8 v = HlsToRgb(h, l, s);
  *out_red = v.r;
  *out_green = v.g;
  *out_blue = v.b;
}

extern "C" int32_t MakeHLSBitmapFromRGB(const void* header, const void* pixels, void** out_h,
                                        void** out_l, void** out_s, double* out_max_h,
                                        double* out_min_h, double* out_max_l, double* out_min_l,
                                        double* out_max_s, double* out_min_s) {
  // On success each output receives width*height doubles in stored-row order with no row padding,
  // together with the extremes of each plane.
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || !out_h || !out_l || !out_s || !out_max_h || !out_min_h || !out_max_l ||
        !out_min_l || !out_max_s || !out_min_s || !ReadPicture(header, p))
      return 0;
    const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    // Plane frees its block on every early return or exception unless release has taken it first.
    struct Plane {
      double* d;
      explicit Plane(size_t n) : d(static_cast<double*>(BlockAlloc(n * sizeof(double)))) {}
      ~Plane() { BlockFree(d); }
      double* release() { return std::exchange(d, nullptr); }
    } hp(count), lp(count), sp(count);
    // If any block fails, the function returns 0 and the others are freed by their destructors.
    if (!hp.d || !lp.d || !sp.d) return 0;

    // The extremes start from fixed values and not from the first pixel, so the minimum of hue is
    // never above 359 and that of l and s never above 1.
    double max_h = 0, max_l = 0, max_s = 0, min_h = 359, min_l = 1, min_s = 1;
    auto* in = static_cast<const uint8_t*>(pixels);
    size_t i = 0;
    for (int32_t row = 0; row < p.height; ++row) {
      const uint8_t* q = in + p.at(0, row);
      // i counts pixels without gaps, so the source padding is skipped while the planes stay
      // dense.
      for (int32_t x = 0; x < p.width; ++x, q += 3, ++i) {
        // Pixel bytes are blue, green, red, so q[2] is red.
        const Hls v = RgbToHls(q[2], q[1], q[0]);
        hp.d[i] = v.h;
        lp.d[i] = v.l;
        sp.d[i] = v.s;
        max_h = std::max(max_h, v.h), min_h = std::min(min_h, v.h);
        max_l = std::max(max_l, v.l), min_l = std::min(min_l, v.l);
        max_s = std::max(max_s, v.s), min_s = std::min(min_s, v.s);
      }
    }
    *out_h = hp.release();
    *out_l = lp.release();
    *out_s = sp.release();
    *out_max_h = max_h, *out_min_h = min_h;
    *out_max_l = max_l, *out_min_l = min_l;
    *out_max_s = max_s, *out_min_s = min_s;
    return -1;
  });
}

// The planes must hold width*height values each, in the order MakeHLSBitmapFromRGB writes them.
// The size itself is checked only by NewImage.
extern "C" int32_t MakeRGBBitmapFromHLS(const double* h, const double* l, const double* s,
                                        int32_t width, int32_t height, const void* reference_header,
                                        void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    if (!h || !l || !s || !out_header || !out_pixels) return 0;
    OwnedImage image;
    if (!NewImage(width, height, reference_header, image)) return 0;
    const Picture p{width, height, DibStride(width)};
    size_t i = 0;
    for (int32_t row = 0; row < height; ++row) {
      uint8_t* q = image.pixels() + p.at(0, row);
      for (int32_t x = 0; x < width; ++x, q += 3, ++i) {
        const Rgb8 v = HlsToRgb(h[i], l[i], s[i]);
        // The bytes are written back in blue, green, red order.
        q[0] = static_cast<uint8_t>(v.b);
        q[1] = static_cast<uint8_t>(v.g);
        q[2] = static_cast<uint8_t>(v.r);
      }
    }
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
