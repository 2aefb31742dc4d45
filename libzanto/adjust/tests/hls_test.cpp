/*
 * Checks the library's RGB and HLS conversions against a hexcone reference written out here. It
 * covers single known colours, then all 2^24 colours, then the back conversion's clamping, then
 * the whole-picture plane functions with their six reported extremes, and finally the saturation
 * change. ReferenceHls is the oracle for the forward direction, and ReferenceRgb (through
 * ReferenceChannel) is the oracle for the way back. Forward results are compared with exact double
 * equality. Planes from MakeHLSBitmapFromRGB are released with BlockFree, while pictures the
 * library allocates are handed to TestImage::Adopt.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

struct HlsValue {
  double h, l, s;
};

// The hexcone conversion as written down.
HlsValue ReferenceHls(int r8, int g8, int b8) {
  const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  const double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
  HlsValue v{0, (mx + mn) / 2, 0};
  // Greys, black and white included, keep hue and saturation at 0, and returning here also keeps d
  // from being zero below.
  if (mx == mn) return v;
  const double d = mx - mn;
  v.s = v.l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  // Red is tested first, so a tie for the maximum takes the red formula; for magenta (255,0,255) h
  // = bc − gc = 0 − 1 = −1, which becomes −60 and then wraps to 300.
  if (r == mx)
    v.h = bc - gc;
  else if (g == mx)
    v.h = 2 + rc - bc;
  else
    v.h = 4 + gc - rc;
  v.h *= 60;
  if (v.h < 0) v.h += 360;
  return v;
}

// One channel of the back conversion from its hue sector, truncating rather than rounding; with m1
// 0, m2 1 and hue 30, v is 0.5 and 127.5 truncates to 127, which is the one-level loss allowed
// further down.
int ReferenceChannel(double m1, double m2, double hue) {
  double v;
  if (hue < 60)
    v = m1 + (m2 - m1) * hue / 60;
  else if (hue < 180)
    v = m2;
  else if (hue < 240)
    v = m1 + (m2 - m1) * (240 - hue) / 60;
  else
    v = m1;
  return int(std::clamp(std::trunc(v * 255), 0.0, 255.0));
}

// The hue is shifted by ±120 and wrapped into 0..360; the result is listed blue first, so blue
// takes h − 120 and red h + 120.
Bgr ReferenceRgb(double h, double l, double s) {
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  if (s == 0) {
    const auto v = uint8_t(std::clamp(std::trunc(l * 255), 0.0, 255.0));
    return {v, v, v};
  }
  const double hr = h + 120 >= 360 ? h + 120 - 360 : h + 120;
  const double hb = h - 120 < 0 ? h - 120 + 360 : h - 120;
  return {uint8_t(ReferenceChannel(m1, m2, hb)), uint8_t(ReferenceChannel(m1, m2, h)),
          uint8_t(ReferenceChannel(m1, m2, hr))};
}

struct Known {
  int r, g, b;
  double h, l, s;
};

TEST(RGBtoHLS, KnownColours) {
  const Known cases[] = {{255, 0, 0, 0, 0.5, 1},    {0, 0, 255, 240, 0.5, 1},
                         {0, 255, 0, 120, 0.5, 1},  {128, 128, 128, 0, 128 / 255.0, 0},
                         {255, 255, 255, 0, 1, 0},  {0, 0, 0, 0, 0, 0},
                         {255, 0, 255, 300, 0.5, 1}};
  for (const Known& c : cases) {
    double h, l, s;
    RGBtoHLS(c.r, c.g, c.b, &h, &l, &s);
    EXPECT_NEAR(h, c.h, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(l, c.l, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
  }
}

// Walks all 2^24 colours and uses FAIL(), which ends the test at the first mismatch instead of
// logging every one; forward values must equal the reference bit for bit.
TEST(HLS, EveryColourMatchesTheReferenceAndComesBackWithinOneLevel) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        double h, l, s;
        RGBtoHLS(r, g, b, &h, &l, &s);
        const HlsValue want = ReferenceHls(r, g, b);
        if (h != want.h || l != want.l || s != want.s) FAIL() << r << "," << g << "," << b;
        int32_t back[3];
        HLStoRGB(h, l, s, &back[0], &back[1], &back[2]);
        const Bgr ref = ReferenceRgb(h, l, s);
        if (back[0] != ref.r || back[1] != ref.g || back[2] != ref.b)
          FAIL() << "back " << r << "," << g << "," << b;
        // The back conversion truncates: a channel may lose one level, never gain.
        const int in[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
          if (back[c] > in[c] || back[c] < in[c] - 1) FAIL() << r << "," << g << "," << b;
      }
}

// Lightness 2.0 with no saturation takes the grey path and truncates 510 down to 255; NaN in every
// argument is expected to give black.
TEST(HLStoRGB, OutOfRangeValuesAreClamped) {
  int32_t r, g, b;
  HLStoRGB(0, 2.0, 0, &r, &g, &b);
  EXPECT_EQ(r, 255);
  HLStoRGB(400, 0.5, 3.0, &r, &g, &b);
  EXPECT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255);
  HLStoRGB(std::nan(""), std::nan(""), std::nan(""), &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(HLSPlanes, RoundTripThroughPlanesAndExtremes) {
  std::mt19937 rng(61);
  for (auto [w, h] : OddSizes()) {
    TestImage in = TestImage::Random(w, h, rng());
    SetResolution(in, 3780, 2835);
    void *hp, *lp, *sp;
    double ext[6];
    ASSERT_EQ(MakeHLSBitmapFromRGB(in.header(), in.pixels(), &hp, &lp, &sp, &ext[0], &ext[1],
                                   &ext[2], &ext[3], &ext[4], &ext[5]),
              -1);
    auto* H = static_cast<double*>(hp);
    auto* L = static_cast<double*>(lp);
    auto* S = static_cast<double*>(sp);
    // The extremes start at the far end of each range, the hue minimum at 359; ext holds the
    // maximum then the minimum of H, then of L, then of S.
    double max_h = 0, min_h = 359, max_l = 0, min_l = 1, max_s = 0, min_s = 1;
    size_t i = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x, ++i) {
        const Bgr p = in.at(x, y);
        const HlsValue v = ReferenceHls(p.r, p.g, p.b);
        ASSERT_EQ(H[i], v.h);
        ASSERT_EQ(L[i], v.l);
        ASSERT_EQ(S[i], v.s);
        max_h = std::max(max_h, v.h), min_h = std::min(min_h, v.h);
        max_l = std::max(max_l, v.l), min_l = std::min(min_l, v.l);
        max_s = std::max(max_s, v.s), min_s = std::min(min_s, v.s);
      }
    EXPECT_EQ(ext[0], max_h);
    EXPECT_EQ(ext[1], min_h);
    EXPECT_EQ(ext[2], max_l);
    EXPECT_EQ(ext[3], min_l);
    EXPECT_EQ(ext[4], max_s);
    EXPECT_EQ(ext[5], min_s);

    void *oh, *op;
    ASSERT_EQ(MakeRGBBitmapFromHLS(H, L, S, w, h, in.header(), &oh, &op), -1);
    TestImage back = TestImage::Adopt(oh, op);
    const Difference d = Compare(back, in, 1);
    EXPECT_EQ(d.over, 0);
    int32_t ppm;
    std::memcpy(&ppm, static_cast<uint8_t*>(back.header()) + 24, 4);
    EXPECT_EQ(ppm, 3780);
    BlockFree(hp);
    BlockFree(lp);
    BlockFree(sp);
  }
}

// A black picture has hue 0 everywhere, so the reported hue minimum must be 0 rather than any
// starting value.
TEST(HLSPlanes, StartingExtremesHoldForAGreyPicture) {
  TestImage in(2, 2);  // black: H 0, L 0, S 0
  void *hp, *lp, *sp;
  double ext[6];
  ASSERT_EQ(MakeHLSBitmapFromRGB(in.header(), in.pixels(), &hp, &lp, &sp, &ext[0], &ext[1], &ext[2],
                                 &ext[3], &ext[4], &ext[5]),
            -1);
  EXPECT_EQ(ext[0], 0);
  EXPECT_EQ(ext[1], 0);
  EXPECT_EQ(ext[3], 0);
  EXPECT_EQ(ext[5], 0);
  BlockFree(hp);
  BlockFree(lp);
  BlockFree(sp);
}

// The saturation change through planes, as it is defined.
TestImage ReferenceSaturation(const TestImage& in, int32_t percent) {
  const double f = percent / 100.0;
  TestImage out(in.width(), in.height());
  for (int32_t y = 0; y < in.height(); ++y)
    for (int32_t x = 0; x < in.width(); ++x) {
      const Bgr p = in.at(x, y);
      const HlsValue v = ReferenceHls(p.r, p.g, p.b);
      double k = f;
      // Above 100 % strongly saturated pixels are raised less, and below 100 % weakly saturated
      // ones are lowered less; with f 1.5 and s 0.9, k = 0.5 · 0.6 + 1 = 1.3, and 1.17 clamps to
      // 1.
      if (f > 1 && v.s > 0.5)
        k = (f - 1) * (1.5 - v.s) + 1;
      else if (f < 1 && v.s < 0.5)
        k = 1 - (1 - f) * (v.s + 0.5);
      out.set(x, y, ReferenceRgb(v.h, v.l, std::clamp(v.s * k, 0.0, 1.0)));
    }
  return out;
}

TEST(ChangeSaturationBits, MatchesTheReference) {
  std::mt19937 rng(62);
  // −20 gives a negative factor, whose saturation the clamp brings to 0; at 100 the result must
  // also match the input within the truncation loss.
  for (int32_t percent : {0, 30, 99, 100, 101, 150, 300, -20}) {
    TestImage in = TestImage::Random(23, 17, rng());
    void *oh, *op;
    ASSERT_EQ(ChangeSaturationBits(in.header(), in.pixels(), percent, &oh, &op), -1);
    TestImage out = TestImage::Adopt(oh, op);
    EXPECT_EQ(Compare(out, ReferenceSaturation(in, percent)).over, 0) << percent;
    if (percent == 100) {
      EXPECT_EQ(Compare(out, in, 1).over, 0);
    }
  }
}

}  // namespace
}  // namespace zanto::testing
