// The hexcone conversion between RGB and hue, lightness and saturation.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zanto::adjust {

struct Hls {
  double h = 0, l = 0, s = 0;
};

// For example, (255, 0, 0) gives l 0.5, d 1, s 1, and since red is the maximum, h = bc - gc = 1 -
// 1 = 0.
inline Hls RgbToHls(int32_t red, int32_t green, int32_t blue) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  Hls out;
  out.l = (max + min) / 2;
  if (max == min) return out;
  const double d = max - min;
  out.s = out.l <= 0.5 ? d / (max + min) : d / (2 - max - min);
  const double rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
  // The sector is chosen by the largest channel; on a tie red wins over green, and green over
  // blue.
  double h = r == max ? bc - gc : g == max ? 2 + rc - bc : 4 + gc - rc;
  h *= 60;
  // The red sector can give a negative hue, which is wrapped once into 0..360.
  if (h < 0) h += 360;
  out.h = h;
  return out;
}

// One channel of the back conversion, hue in degrees.
inline double HueValue(double m1, double m2, double hue) {
  // The hue must already lie in 0..360; below 60 it rises from m1 to m2, and from 180 to 240 it
  // falls back.
  if (hue < 60) return m1 + (m2 - m1) * hue / 60;
  if (hue < 180) return m2;
  if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
  return m1;
}

// Times 255, truncated, clamped; NaN gives 0.
inline int32_t ToChannel(double v) {
  const double x = v * 255;
  if (!(x > 0)) return 0;
  return x >= 255 ? 255 : static_cast<int32_t>(x);
}

struct Rgb8 {
  int32_t r = 0, g = 0, b = 0;
};

inline Rgb8 HlsToRgb(double h, double l, double s) {
  // m2 is the highest channel value and m1 the lowest.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  if (s == 0) return {ToChannel(l), ToChannel(l), ToChannel(l)};
  // Red reads the hue 120 degrees ahead and blue 120 behind, each wrapped only once.
  double hr = h + 120, hb = h - 120;
  if (hr >= 360) hr -= 360;
  if (hb < 0) hb += 360;
  return {ToChannel(HueValue(m1, m2, hr)), ToChannel(HueValue(m1, m2, h)),
          ToChannel(HueValue(m1, m2, hb))};
}

}  // namespace zanto::adjust
