// Automatic levels and colour-cast correction: black and white points from
// the channel histograms, the middle from the median, and a white balance
// from the colour of the picture's brightest pixels.
#include <cmath>

#include "adjust/histogram.h"
#include "adjust/levels.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

namespace zanto::adjust {
namespace {

struct Rgb {
  int64_t r = 0, g = 0, b = 0;
};

// Luminance as floor(0.299 R + 0.587 G + 0.114 B) in doubles; the products
// come from tables, so each value is the same double as computed in full.
class Luminance {
 public:
  Luminance() {
    for (int32_t v = 0; v < 256; ++v) {
      r_[v] = 0.299 * v;
      g_[v] = 0.587 * v;
      b_[v] = 0.114 * v;
    }
  }
  int32_t operator()(const uint8_t* bgr) const {
    const double y = r_[bgr[2]] + g_[bgr[1]] + b_[bgr[0]];
    return std::clamp(static_cast<int32_t>(y), 0, 255);  // y >= 0: truncation is floor
  }

 private:
  double r_[256], g_[256], b_[256];
};

struct Counts {
  int64_t n = 0, e = 0;  // pixels, pixels clipped at each end
};

template <typename Visit>
void ForEachPixel(const Picture& p, const uint8_t* pixels, Visit&& visit) {
  for (int32_t row = 0; row < p.height; ++row) {
    const uint8_t* q = pixels + p.at(0, row);
    for (int32_t x = 0; x < p.width; ++x, q += 3) visit(q);
  }
}

// The colour of the picture's white: the mean of the pixels between a lower
// bound and the white level of the luminance histogram. channels, when given,
// receives the per-channel histograms of the same pass (blue, green, red).
Rgb EstimateWhite(const Picture& p, const uint8_t* pixels, const Counts& k, Histogram* channels) {
  static const Luminance luma;
  Histogram y;
  ForEachPixel(p, pixels, [&](const uint8_t* q) {
    ++y.count[size_t(luma(q))];
    if (channels)
      for (int c = 0; c < 3; ++c) ++channels[c].count[q[c]];
  });
  const int64_t n = k.n, e = k.e;
  const int32_t a = y.Reach(e + 1), v = y.Middle((n - 2 * e) / 2);
  const int32_t p8 = y.Reach(n - 8 * e), p4 = y.Reach(n - 4 * e);
  int32_t w = y.Reach(n - e);
  // A wide histogram whose middle lies low: the white level comes down.
  if (w - a + 1 > 200) {
    const int32_t b = static_cast<int32_t>(std::floor((w - a + 1) * 0.15));
    const int32_t d = v - a;
    if (d < b)
      w = p8;
    else if (d < 2 * b)
      w = p8 + static_cast<int32_t>(std::floor((1 - double(d - b) / b) * (p4 - p8)));
    else if (d < 3 * b)
      w = p4 + static_cast<int32_t>(std::floor((1 - double(d - 2 * b) / b) * (w - p4)));
  }
  // Walk down from the white level past any run of levels 250 and up (blown
  // highlights), to the first lower level with enough pixels above it.
  const int64_t t = static_cast<int64_t>(std::floor(n * 0.0002));
  int32_t lo = -1;
  int64_t sum = 0;
  for (int32_t level = w; level >= 1; --level) {
    sum += y.count[size_t(level)];
    if (level >= 250) {
      if (sum > t) sum = 0;
    } else if (sum > t) {
      lo = level;
      break;
    }
  }
  Rgb total;
  if (lo < 0) return total;
  int64_t chosen = 0;
  ForEachPixel(p, pixels, [&](const uint8_t* q) {
    const int32_t l = luma(q);
    if (l < lo || l > w) return;
    ++chosen;
    total.b += q[0];
    total.g += q[1];
    total.r += q[2];
  });
  if (chosen == 0) return {};
  return {total.r / chosen, total.g / chosen, total.b / chosen};
}

// Red is not allowed above green (skin tones are not a cast); then the cast
// is the spread of the channels over the smallest one. A spread over 0 counts
// as infinite.
double Cast(Rgb& w) {
  if (w.r > w.g) w.r = w.g;
  const int64_t m = std::min({w.r, w.g, w.b});
  const int64_t spread = (w.r - m) + (w.g - m) + (w.b - m);
  if (m == 0) return spread == 0 ? 0.0 : HUGE_VAL;
  return static_cast<double>(spread) / m;
}

}  // namespace
}  // namespace zanto::adjust

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t AutoColorAdjBits(const void* header, const void* pixels, int32_t strength,
                                    int32_t separate, int32_t clip_fraction, void** out_header,
                                    void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || !out_header || !out_pixels || clip_fraction < 0 || clip_fraction > 10000 ||
        !ReadPicture(header, p))
      return 0;
    auto* in = static_cast<const uint8_t*>(pixels);
    Counts k;
    k.n = int64_t{p.width} * p.height;
    k.e = k.n * clip_fraction / 10000;
    const int64_t n = k.n, e = k.e;

    Histogram bgr[3];
    Rgb white = EstimateWhite(p, in, k, bgr);
    const bool neutral = Cast(white) < 1;

    // Black and white points: clip more when the ends lie far inside.
    int32_t white_score = 0, black_score = 0;
    for (const Histogram& h : bgr) {
      if (h.Reach(n - 6 * e) < 155)
        white_score = std::max(white_score, h.Reach(n - 3 * e) < 155 ? 2 : 1);
      if (h.Reach(6 * e + 1) > 100)
        black_score = std::max(black_score, h.Reach(3 * e + 1) > 100 ? 2 : 1);
    }
    const int64_t white_clip[3] = {6 * e, 3 * e, e}, black_clip[3] = {6 * e, 3 * e, e};
    std::array<LevelTriple, 3> rgb;
    std::array<double, 3> bias;
    for (size_t c = 0; c < 3; ++c) {
      const Histogram& h = bgr[2 - c];
      LevelTriple& t = rgb[c];
      t.low = h.Reach(black_clip[black_score] + 1);
      t.mid = h.Middle((n - 2 * e) / 2);
      t.high = h.Reach(n - white_clip[white_score]);
      // A spike at an end is left out of the range.
      if (t.high == 255 && h.count[255] > 2 * e && h.count[255] > h.count[254]) t.high = 254;
      if (t.low == 0 && h.count[0] > 2 * e && h.count[0] > h.count[1]) t.low = 1;
      bias[c] = t.high / 255.0;
    }

    OwnedImage first;
    if (!ChangeLevels(header, in, p, rgb, bias, strength, separate != 0, first)) return 0;
    if (!neutral) {
      Rgb again = EstimateWhite(p, first.pixels(), k, nullptr);
      if (Cast(again) > 0.03) {
        // Still a cast: balance with the mean of both white estimates.
        const std::array<double, 3> balanced{
            (white.r + again.r) / 511.0, (white.g + again.g) / 511.0, (white.b + again.b) / 511.0};
        first = OwnedImage();
        if (!ChangeLevels(header, in, p, rgb, balanced, strength, separate != 0, first)) return 0;
      }
    }
    first.HandOver(out_header, out_pixels);
    return -1;
  });
}
