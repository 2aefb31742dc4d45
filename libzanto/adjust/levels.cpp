// Level curves from a black point, a middle point and a white point.
#include "adjust/levels.h"

#include <cmath>

#include "core/boundary.h"
#include "zanto/adjust.h"

namespace zanto::adjust {

LevelTable MakeLevelTable(const LevelTriple& t, bool red) {
  // The steps run in order and later ones overwrite: that fixes what odd
  // triples (mid outside low..high) give. Levels below low stay 0.
  int32_t v[256] = {};
  for (int32_t d = std::max(t.low, 0); d <= std::min(t.mid, 255); ++d)
    v[d] = static_cast<int32_t>(static_cast<double>(d - t.low) / (t.mid - t.low + 1) * 128);
  for (int32_t d = std::max(t.mid + 1, 0); d <= std::min(t.high, 255); ++d)
    v[d] = static_cast<int32_t>(static_cast<double>(d - t.mid - 1) / (t.high - t.mid) * 128) + 128;
  for (int32_t d = std::max(red ? t.high + 1 : t.high, 0); d < 256; ++d) v[d] = 255;
  LevelTable table;
  for (int32_t d = 0; d < 256; ++d) table[size_t(d)] = ClampToByte(v[d]);
  return table;
}

namespace {

// The middle point moved toward the bias; too close to either end it falls
// back to the centre of the range.
int32_t EffectiveMiddle(const LevelTriple& t, double bias) {
  const double m1 = t.low + std::floor((t.high - t.low) * bias * 0.5);
  const double m = std::floor((2 * m1 + t.mid) / 3);
  if (!(m >= t.low + 5 && m <= t.high - 5)) return t.low + (t.high - t.low + 1) / 2;
  return static_cast<int32_t>(m);
}

}  // namespace

bool ChangeLevels(const void* header, const uint8_t* pixels, const Picture& p,
                  const std::array<LevelTriple, 3>& rgb, const std::array<double, 3>& bias,
                  int32_t strength, bool separate, OwnedImage& out) {
  std::array<LevelTriple, 3> t = rgb;
  for (size_t c = 0; c < 3; ++c) t[c].mid = EffectiveMiddle(rgb[c], bias[c]);
  if (!separate) {
    const int32_t low = std::min({t[0].low, t[1].low, t[2].low});
    const int32_t high = std::max({t[0].high, t[1].high, t[2].high});
    const int32_t mid = (t[0].mid + t[1].mid + t[2].mid) / 3;
    t.fill({low, mid, high});
  }
  // Mixing with the original depends only on the byte, so it goes into the
  // tables too. Blue, green, red: the order of the bytes.
  const double s = strength / 100.0;
  LevelTable mixed[3];
  for (size_t c = 0; c < 3; ++c) {
    // A channel without a range (one level, as in a flat picture) has no
    // curve: left as it is, rather than sent to 0 or 255.
    if (t[2 - c].low >= t[2 - c].high) {
      for (int32_t o = 0; o < 256; ++o) mixed[c][size_t(o)] = static_cast<uint8_t>(o);
      continue;
    }
    const LevelTable level = MakeLevelTable(t[2 - c], c == 2);
    for (int32_t o = 0; o < 256; ++o) {
      const double kept = std::floor(o * (1 - s)), moved = std::floor(s * level[size_t(o)]);
      mixed[c][size_t(o)] = static_cast<uint8_t>(std::clamp(kept + moved, 0.0, 255.0));
    }
  }
  OwnedImage image;
  if (!NewImage(p.width, p.height, header, image)) return false;
  for (int32_t row = 0; row < p.height; ++row) {
    const uint8_t* in = pixels + p.at(0, row);
    uint8_t* o = image.pixels() + p.at(0, row);
    for (int64_t i = 0; i < 3 * int64_t{p.width}; i += 3)
      for (int c = 0; c < 3; ++c) o[i + c] = mixed[c][in[i + c]];
  }
  out = std::move(image);
  return true;
}

}  // namespace zanto::adjust

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t CreateLevelChangeBMP(const void* header, const void* pixels, int32_t red_low,
                                        int32_t red_mid, int32_t red_high, double red_bias,
                                        int32_t green_low, int32_t green_mid, int32_t green_high,
                                        double green_bias, int32_t blue_low, int32_t blue_mid,
                                        int32_t blue_high, double blue_bias, int32_t strength,
                                        int32_t separate, void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    const std::array<LevelTriple, 3> rgb{{{red_low, red_mid, red_high},
                                          {green_low, green_mid, green_high},
                                          {blue_low, blue_mid, blue_high}}};
    Picture p;
    if (!pixels || !out_header || !out_pixels || !ReadPicture(header, p) ||
        !std::all_of(rgb.begin(), rgb.end(), IsTriple))
      return 0;
    OwnedImage image;
    if (!ChangeLevels(header, static_cast<const uint8_t*>(pixels), p, rgb,
                      {red_bias, green_bias, blue_bias}, strength, separate != 0, image))
      return 0;
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}

extern "C" int32_t LevelChangeBMP_Clip(const void* header, const void* src_pixels, int32_t red_low,
                                       int32_t red_mid, int32_t red_high, int32_t green_low,
                                       int32_t green_mid, int32_t green_high, int32_t blue_low,
                                       int32_t blue_mid, int32_t blue_high, int32_t x, int32_t y,
                                       int32_t rect_width, int32_t rect_height, void* dst_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    const std::array<LevelTriple, 3> bgr{{{blue_low, blue_mid, blue_high},
                                          {green_low, green_mid, green_high},
                                          {red_low, red_mid, red_high}}};
    Picture p;
    Rect r;
    if (!src_pixels || !dst_pixels || !ReadPicture(header, p) ||
        !InsideRect(p, x, y, rect_width, rect_height, r) ||
        !std::all_of(bgr.begin(), bgr.end(), IsTriple))
      return 0;
    const LevelTable table[3] = {MakeLevelTable(bgr[0], false), MakeLevelTable(bgr[1], false),
                                 MakeLevelTable(bgr[2], true)};
    auto* in = static_cast<const uint8_t*>(src_pixels);
    auto* out = static_cast<uint8_t*>(dst_pixels);
    for (int32_t row = r.y; row < r.y_end; ++row)
      for (int64_t i = p.at(r.x, row); i < p.at(r.x_end, row); i += 3)
        for (int c = 0; c < 3; ++c) out[i + c] = table[c][in[i + c]];
    return -1;
  });
}
