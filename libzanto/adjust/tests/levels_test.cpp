/*
 * Checks the level and colour-control functions against references written beside them.
 * LevelChangeBMP_Clip is checked against a per-channel lookup table, CreateLevelChangeBMP against
 * that table plus bias-derived middles, optional linking and a strength blend, and ColorCtlClip
 * against a contrast-and-offset formula. The histogram-picture functions are checked against bars
 * worked out from counts. The rectangle calls write into an existing destination, so each expected
 * picture starts as a clone of it and only the rectangle is recomputed. Refused inputs must answer
 * 0 and leave the destination as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

struct Triple {
  int32_t low, mid, high;
};

// The level table, step by step as defined; later steps overwrite earlier ones.
std::array<int, 256> ReferenceTable(Triple t, bool red) {
  std::array<int, 256> v{};
  for (int d = 0; d < 256; ++d) {
    if (d < t.low) v[size_t(d)] = 0;
  }
  // When mid is below low the loop is empty, so the divisor mid − low + 1 is never zero while it
  // runs; high − mid in the next loop is guarded the same way.
  for (int d = t.low; d <= t.mid; ++d)
    if (d >= 0 && d < 256) v[size_t(d)] = int(double(d - t.low) / (t.mid - t.low + 1) * 128);
  for (int d = t.mid + 1; d <= t.high; ++d)
    if (d >= 0 && d < 256) v[size_t(d)] = int(double(d - t.mid - 1) / (t.high - t.mid) * 128) + 128;
  for (int d = red ? t.high + 1 : t.high; d < 256; ++d)
    if (d >= 0) v[size_t(d)] = 255;
  for (auto& x : v) x = std::clamp(x, 0, 255);
  return v;
}

// A picture holding every level in every channel.
TestImage AllLevels() {
  TestImage img(256, 1);
  for (int32_t x = 0; x < 256; ++x) img.set(x, 0, {uint8_t(x), uint8_t(x), uint8_t(x)});
  return img;
}

TEST(LevelChangeBMP_Clip, KnownTables) {
  TestImage src = AllLevels(), dst(256, 1);
  // (0, 127, 255) maps every level to itself.
  ASSERT_EQ(LevelChangeBMP_Clip(src.header(), src.pixels(), 0, 127, 255, 0, 127, 255, 0, 127, 255,
                                0, 0, 256, 1, dst.pixels()),
            -1);
  EXPECT_EQ(Compare(dst, src).over, 0);
  // (0, 127, 200): red keeps its rising value at 200, green and blue are white there.
  ASSERT_EQ(LevelChangeBMP_Clip(src.header(), src.pixels(), 0, 127, 200, 0, 127, 200, 0, 127, 200,
                                0, 0, 256, 1, dst.pixels()),
            -1);
  // Listed blue, green, red, so only red holds 254.
  EXPECT_EQ(dst.at(200, 0), (Bgr{255, 255, 254}));
  for (int32_t x = 201; x < 256; ++x) EXPECT_EQ(dst.at(x, 0), (Bgr{255, 255, 255}));
}

TEST(LevelChangeBMP_Clip, MatchesTheReferenceForRandomTriplesAndRectangles) {
  std::mt19937 rng(41);
  for (int i = 0; i < 300; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage want = dst.Clone();
    Triple t[3];  // red, green, blue; odd orders included
    for (auto& x : t) x = {int32_t(rng() % 256), int32_t(rng() % 256), int32_t(rng() % 256)};
    // On odd cases the three fields of the red triple are sorted into order, while other triples
    // may still have low above mid or mid above high.
    if (i % 2) std::sort(&t[0].low, &t[0].low + 3);
    const Area a = RandomArea(rng, w, h, false);
    ASSERT_EQ(LevelChangeBMP_Clip(src.header(), src.pixels(), t[0].low, t[0].mid, t[0].high,
                                  t[1].low, t[1].mid, t[1].high, t[2].low, t[2].mid, t[2].high, a.x,
                                  a.y, a.w, a.h, dst.pixels()),
              -1);
    const auto red = ReferenceTable(t[0], true), green = ReferenceTable(t[1], false),
               blue = ReferenceTable(t[2], false);
    for (int32_t y = a.y; y < a.y + a.h; ++y)
      for (int32_t x = a.x; x < a.x + a.w; ++x) {
        const Bgr s = src.at(x, y);
        // Only the rectangle is rebuilt from the source through each channel's table; outside it
        // want keeps the destination's earlier pixels.
        want.set(x, y, {uint8_t(blue[s.b]), uint8_t(green[s.g]), uint8_t(red[s.r])});
      }
    ASSERT_EQ(Compare(dst, want).over, 0) << "case " << i;
  }
}

TEST(LevelChangeBMP_Clip, RefusesRectanglesOutsideAndLevelsOutOfRange) {
  TestImage src = TestImage::Random(5, 4, 1), dst = TestImage::Random(5, 4, 2);
  TestImage keep = dst.Clone();
  auto call = [&](int32_t low, int32_t x, int32_t y, int32_t w, int32_t h) {
    return LevelChangeBMP_Clip(src.header(), src.pixels(), low, 127, 255, 0, 127, 255, 0, 127, 255,
                               x, y, w, h, dst.pixels());
  };
  // In order: too wide, too high, x below 0, y below 0, reaching past the right edge, and zero
  // width.
  for (auto [x, y, w, h] : {std::array{0, 0, 6, 4},
                            {0, 0, 5, 5},
                            {-1, 0, 2, 2},
                            {0, -1, 2, 2},
                            {4, 3, 2, 1},
                            {0, 0, 0, 1}})
    EXPECT_EQ(call(0, x, y, w, h), 0) << x << "," << y << " " << w << "x" << h;
  // Levels outside 0..255 are refused too, and no refused call may touch the destination.
  EXPECT_EQ(call(-1, 0, 0, 5, 4), 0);
  EXPECT_EQ(call(256, 0, 0, 5, 4), 0);
  EXPECT_EQ(Compare(dst, keep).over, 0);
}

// CreateLevelChangeBMP straight from the definition.
TestImage ReferenceLevels(const TestImage& src, Triple rgb[3], const double bias[3],
                          int32_t strength, bool separate) {
  int32_t m[3];
  for (int c = 0; c < 3; ++c) {
    const Triple& t = rgb[c];
    // Bias places m1 between low and high, and the middle used is weighted two to one towards m1;
    // with (0, 127, 255) and bias 0.5, m1 = floor(63.75) = 63 and m = floor((126 + 127) / 3) = 84.
    const int32_t m1 = t.low + int32_t(std::floor((t.high - t.low) * bias[c] * 0.5));
    m[c] = int32_t(std::floor((2.0 * m1 + t.mid) / 3));
    // A middle within 5 of either end is replaced by the centre; (0, 2, 4) with bias 1 gives m 2,
    // below 0 + 5, so it becomes 0 + 5 / 2 = 2.
    if (m[c] < t.low + 5 || m[c] > t.high - 5) m[c] = t.low + (t.high - t.low + 1) / 2;
  }
  Triple use[3] = {{rgb[0].low, m[0], rgb[0].high},
                   {rgb[1].low, m[1], rgb[1].high},
                   {rgb[2].low, m[2], rgb[2].high}};
  // Linked channels share one triple: the lowest black point, the highest white point and the
  // floored mean of the three middles.
  if (!separate) {
    const int32_t low = std::min({rgb[0].low, rgb[1].low, rgb[2].low});
    const int32_t high = std::max({rgb[0].high, rgb[1].high, rgb[2].high});
    const int32_t mid = int32_t(std::floor((m[0] + m[1] + m[2]) / 3.0));
    for (auto& t : use) t = {low, mid, high};
  }
  const auto red = ReferenceTable(use[0], true), green = ReferenceTable(use[1], false),
             blue = ReferenceTable(use[2], false);
  const double s = strength / 100.0;
  // A channel whose black point is not below its white point stays as it is.
  auto mix = [&](int o, int table, const Triple& t) {
    // The triple checked is the one in use, so with linked channels a channel is left alone only
    // when the merged black point is not below the merged white point.
    if (t.low >= t.high) return uint8_t(o);
    return uint8_t(std::clamp(std::floor(o * (1 - s)) + std::floor(s * table), 0.0, 255.0));
  };
  TestImage out(src.width(), src.height());
  for (int32_t y = 0; y < src.height(); ++y)
    for (int32_t x = 0; x < src.width(); ++x) {
      const Bgr p = src.at(x, y);
      out.set(
          x, y,
          {mix(p.b, blue[p.b], use[2]), mix(p.g, green[p.g], use[1]), mix(p.r, red[p.r], use[0])});
    }
  return out;
}

TEST(CreateLevelChangeBMP, MatchesTheReference) {
  std::mt19937 rng(42);
  for (int i = 0; i < 200; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng());
    Triple t[3];
    for (auto& x : t) {
      int v[3] = {int(rng() % 256), int(rng() % 256), int(rng() % 256)};
      std::sort(v, v + 3);
      x = {v[0], v[1], v[2]};
    }
    const double bias[3] = {(rng() % 300) / 100.0, (rng() % 300) / 100.0, (rng() % 300) / 100.0};
    // Strengths run from −20 to 139 and biases from 0 to 2.99, so blends outside 0..100 % and
    // middles pushed past the white point are both reached.
    const int32_t strength = int32_t(rng() % 160) - 20;
    const bool separate = rng() % 2;
    void *oh, *op;
    ASSERT_EQ(CreateLevelChangeBMP(src.header(), src.pixels(), t[0].low, t[0].mid, t[0].high,
                                   bias[0], t[1].low, t[1].mid, t[1].high, bias[1], t[2].low,
                                   t[2].mid, t[2].high, bias[2], strength, separate, &oh, &op),
              -1);
    TestImage out = TestImage::Adopt(oh, op);
    ASSERT_EQ(Compare(out, ReferenceLevels(src, t, bias, strength, separate)).over, 0)
        << "case " << i;
  }
}

// Triples whose black point is not below the white point, alone or among
// ordinary ones, linked or not: those channels come back unchanged.
TEST(CreateLevelChangeBMP, ChannelWithoutARangeIsLeftAsItIs) {
  const TestImage src = TestImage::Random(9, 6, 8);
  const Triple cases[][3] = {{{131, 131, 131}, {131, 131, 131}, {131, 131, 131}},
                             {{0, 0, 0}, {20, 100, 230}, {254, 254, 254}},
                             {{200, 150, 100}, {10, 127, 245}, {90, 90, 90}},
                             {{255, 255, 255}, {255, 255, 255}, {40, 128, 200}}};
  const double bias[3] = {0.5, 1.0, 0.8};
  for (const auto& t : cases)
    for (const int32_t strength : {100, 33, 0})
      for (const bool separate : {true, false}) {
        // A copy is needed because the reference takes a non-const array and t is const.
        Triple copy[3] = {t[0], t[1], t[2]};
        void *oh, *op;
        ASSERT_EQ(CreateLevelChangeBMP(src.header(), src.pixels(), t[0].low, t[0].mid, t[0].high,
                                       bias[0], t[1].low, t[1].mid, t[1].high, bias[1], t[2].low,
                                       t[2].mid, t[2].high, bias[2], strength, separate, &oh, &op),
                  -1);
        TestImage out = TestImage::Adopt(oh, op);
        ASSERT_EQ(Compare(out, ReferenceLevels(src, copy, bias, strength, separate)).over, 0)
            << t[0].low << " " << strength << " " << separate;
        for (int32_t y = 0; y < 6; ++y)
          for (int32_t x = 0; x < 9; ++x) {
            // The direct check runs only for separate channels, since linking can give the channel
            // a merged range that is not empty.
            if (separate && t[0].low >= t[0].high) ASSERT_EQ(out.at(x, y).r, src.at(x, y).r);
            if (separate && t[2].low >= t[2].high) ASSERT_EQ(out.at(x, y).b, src.at(x, y).b);
          }
      }
}

TEST(CreateLevelChangeBMP, StrengthZeroCopiesAndBadLevelsFail) {
  TestImage src = TestImage::Random(7, 5, 3);
  void *oh, *op;
  ASSERT_EQ(CreateLevelChangeBMP(src.header(), src.pixels(), 30, 90, 200, 0.5, 10, 100, 220, 0.7, 0,
                                 127, 255, 1.0, 0, 1, &oh, &op),
            -1);
  EXPECT_EQ(Compare(TestImage::Adopt(oh, op), src).over, 0);
  // A white point of 300 is out of range, and the call answers 0.
  EXPECT_EQ(CreateLevelChangeBMP(src.header(), src.pixels(), 30, 90, 300, 0.5, 10, 100, 220, 0.7, 0,
                                 127, 255, 1.0, 100, 1, &oh, &op),
            0);
  // A bias that is no number falls back to the centre of the range.
  ASSERT_EQ(CreateLevelChangeBMP(src.header(), src.pixels(), 0, 127, 255, std::nan(""), 0, 127, 255,
                                 HUGE_VAL, 0, 127, 255, 1.0, 100, 1, &oh, &op),
            -1);
  // Adopted only so that the picture allocated by the call above is released.
  TestImage freed = TestImage::Adopt(oh, op);
}

// ---- ColorCtlClip ----

TEST(ColorCtlClip, MatchesTheReference) {
  std::mt19937 rng(43);
  for (int i = 0; i < 200; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage want = dst.Clone();
    int32_t off[3], con[3];  // red, green, blue
    // Offsets span −200..200 and contrasts 0..300 %, so both ends of the clamp occur.
    for (int c = 0; c < 3; ++c) off[c] = int32_t(rng() % 401) - 200, con[c] = int32_t(rng() % 301);
    const Area a = RandomArea(rng, w, h, false);
    ASSERT_EQ(ColorCtlClip(src.header(), src.pixels(), off[0], off[1], off[2], con[0], con[1],
                           con[2], a.x, a.y, a.w, a.h, dst.pixels(), nullptr, 1, 0),
              -1);
    // Contrast scales around 128, then the offset is added and the value rounded half away from
    // zero; with contrast 150, offset −20 and level 200, 1.5 · 72 + 128 − 20 = 216, while level 10
    // gives −69 and clamps to 0.
    auto value = [&](int o, int c) {
      const double v = con[c] / 100.0 * (o - 128) + 128 + off[c];
      const double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
      return uint8_t(std::clamp(r, 0.0, 255.0));
    };
    for (int32_t y = a.y; y < a.y + a.h; ++y)
      for (int32_t x = a.x; x < a.x + a.w; ++x) {
        const Bgr s = src.at(x, y);
        want.set(x, y, {value(s.b, 2), value(s.g, 1), value(s.r, 0)});
      }
    ASSERT_EQ(Compare(dst, want).over, 0) << "case " << i;
  }
}

TEST(ColorCtlClip, NeutralSettingsCopyAndZeroContrastGivesMidGrey) {
  TestImage src = TestImage::Random(6, 5, 4), dst(6, 5);
  ProgressLog log;
  ASSERT_EQ(ColorCtlClip(src.header(), src.pixels(), 0, 0, 0, 100, 100, 100, 0, 0, 6, 5,
                         dst.pixels(), nullptr, 1, 0),
            -1);
  EXPECT_EQ(Compare(dst, src).over, 0);
  ASSERT_EQ(ColorCtlClip(src.header(), src.pixels(), 0, 0, 0, 0, 0, 0, 2, 1, 3, 4, dst.pixels(),
                         &log.surface, 1, 0),
            -1);
  // With every contrast 0, each value is 128 plus an offset of 0.
  EXPECT_EQ(dst.at(3, 2), (Bgr{128, 128, 128}));
  // Rows counted from the rectangle: the last is row 3 of 4.
  EXPECT_EQ(log.calls, 4);
  EXPECT_EQ(log.last_right, 12 + 300);
  // x 2 plus width 5 passes the 6-pixel width, and this operation refuses rather than cutting.
  EXPECT_EQ(ColorCtlClip(src.header(), src.pixels(), 0, 0, 0, 0, 0, 0, 2, 1, 5, 4, dst.pixels(),
                         nullptr, 1, 0),
            0);
}

// ---- Histogram pictures ----

TEST(CreateHistViewGrp, BarsRiseFromTheBottomScaledByPixels) {
  std::mt19937 rng(44);
  for (int32_t g : {1, 10, 64}) {
    TestImage src = TestImage::Random(13, 11, rng());
    for (int32_t x = 0; x < 13; ++x) src.set(x, 0, {7, 7, 7});  // one tall bar
    SetResolution(src, 3780, 2835);
    void* out[6];
    ASSERT_EQ(CreateHistViewGrp(src.header(), src.pixels(), g, &out[0], &out[1], &out[2], &out[3],
                                &out[4], &out[5]),
              -1);
    TestImage graphs[3] = {TestImage::Adopt(out[0], out[1]), TestImage::Adopt(out[2], out[3]),
                           TestImage::Adopt(out[4], out[5])};
    const Bgr lit[3] = {{128, 128, 255}, {128, 255, 128}, {255, 128, 128}};
    for (int c = 0; c < 3; ++c) {  // red, green, blue
      ASSERT_EQ(graphs[c].width(), 256);
      ASSERT_EQ(graphs[c].height(), g);
      int64_t count[256] = {};
      for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 13; ++x) {
          const Bgr p = src.at(x, y);
          ++count[c == 0 ? p.r : c == 1 ? p.g : p.b];
        }
      for (int32_t j = 0; j < 256; ++j) {
        // Bar height is floor(count · g · 80 / pixel count); with g 10 and 143 pixels, the first
        // row alone gives level 7 at least 13 counts, and 13 · 800 / 143 ≈ 72.7 fills all 10 rows.
        const double bar = std::floor(count[j] * (g * 80.0 / (13 * 11)));
        for (int32_t i = 0; i < g; ++i)
          ASSERT_EQ(graphs[c].at(j, i), (i < bar ? lit[c] : Bgr{})) << c << " " << j << "," << i;
      }
      int32_t ppm[2];
      std::memcpy(ppm, static_cast<uint8_t*>(graphs[c].header()) + 24, 8);
      EXPECT_EQ(ppm[0], 3780);
    }
  }
}

TEST(CreateHistViewGrpALL, OneGreyFillsOneColumn) {
  TestImage src(9, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 9; ++x) src.set(x, y, {77, 77, 77});
  void *oh, *op;
  ASSERT_EQ(CreateHistViewGrpALL(src.header(), src.pixels(), 20, &oh, &op), -1);
  TestImage g = TestImage::Adopt(oh, op);
  for (int32_t i = 0; i < 20; ++i)
    for (int32_t j = 0; j < 256; ++j) ASSERT_EQ(g.at(j, i), (j == 77 ? Bgr{255, 255, 255} : Bgr{}));
  EXPECT_EQ(CreateHistViewGrpALL(src.header(), src.pixels(), 0, &oh, &op), 0);
}

TEST(CreateHistViewGrpALL, CountsEveryChannelOfEveryPixel) {
  TestImage src = TestImage::Random(40, 30, 45);
  void *oh, *op;
  ASSERT_EQ(CreateHistViewGrpALL(src.header(), src.pixels(), 50, &oh, &op), -1);
  TestImage g = TestImage::Adopt(oh, op);
  int64_t count[256] = {};
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const Bgr p = src.at(x, y);
      ++count[p.b], ++count[p.g], ++count[p.r];
    }
  for (int32_t j = 0; j < 256; ++j) {
    // The divisor counts three values per pixel, matching the three increments per pixel above.
    const double bar = std::floor(count[j] * (50 * 80.0 / (40 * 30 * 3)));
    for (int32_t i = 0; i < 50; ++i) ASSERT_EQ(g.at(j, i).g, i < bar ? 255 : 0);
  }
}

}  // namespace
}  // namespace zanto::testing
