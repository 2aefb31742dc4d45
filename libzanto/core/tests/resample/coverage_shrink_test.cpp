#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "resample_test_util.h"

namespace zanto::testing {
namespace {

// Exact coverage in integers: on each axis measure in 1/scaled of a source
// pixel, so scaled pixel k spans [k src, (k+1) src) and source pixel c spans
// [c scaled, (c+1) scaled); each byte is Σ overlap_x overlap_y p over
// src_w × src_h.
reference::ExactBytes ExactCoverage(const reference::Args& a) {
  const reference::Canvas layout(a.canvas_w, a.canvas_h);
  reference::ExactBytes exact(layout.bytes.size());
  const int64_t sw = a.src_w, sh = a.src_h, dw = a.scaled_w, dh = a.scaled_h;
  const int64_t stride = (sw * 3 + 3) / 4 * 4;
  auto overlap = [](int64_t c, int64_t k, int64_t s, int64_t d) {
    return std::max<int64_t>(0, std::min((c + 1) * d, (k + 1) * s) - std::max(c * d, k * s));
  };
  for (int64_t i = std::max(0, a.offset_y); i < a.canvas_h && i < dh + a.offset_y; ++i)
    for (int64_t j = std::max(0, a.offset_x); j < a.canvas_w && j < dw + a.offset_x; ++j) {
      const int64_t kx = j - a.offset_x, ky = i - a.offset_y;
      for (int ch = 0; ch < 3; ++ch) {
        int64_t sum = 0;
        for (int64_t y = ky * sh / dh; y < sh && y * dh < (ky + 1) * sh; ++y)
          for (int64_t x = kx * sw / dw; x < sw && x * dw < (kx + 1) * sw; ++x)
            sum += overlap(x, kx, sw, dw) * overlap(y, ky, sh, dh) * a.src[y * stride + x * 3 + ch];
        exact[size_t(i * layout.stride + j * 3 + ch)] = {sum, sw * sh};
      }
    }
  return exact;
}

// Every computed byte is the exact average rounded half up; every other
// pixel is background.
void ExpectExact(const TestImage& got, const reference::Args& a, Bgr background) {
  const reference::ExactBytes exact = ExactCoverage(a);
  for (int32_t y = 0; y < got.height(); ++y)
    for (int32_t x = 0; x < got.width(); ++x) {
      const size_t k = size_t(y) * size_t(got.stride()) + size_t(x) * 3;
      if (exact[k].count == 0) {
        ASSERT_EQ(got.at(x, y), background) << "at " << x << "," << y;
        continue;
      }
      for (size_t ch = 0; ch < 3; ++ch)
        ASSERT_EQ(got.pixels()[k + ch], RoundHalfUp(exact[k + ch])) << "at " << x << "," << y;
    }
}

// Against the literal rule: equal except at ties of the exact average.
void ExpectMatchesReference(const TestImage& src, const Scale& s, const Layout& l,
                            int64_t* ties_seen = nullptr) {
  const reference::Args a = ArgsFor(src, s, l);
  const reference::Canvas want = reference::ZantoM2b(a);
  const reference::ExactBytes exact = ExactCoverage(a);
  const TestImage got = Resample(DoZantoM2b, src, s, l);
  const std::vector<size_t> differ = Differences(got, want);
  for (size_t k : differ) {
    ASSERT_TRUE(IsTie(exact[k])) << "byte " << k << ": " << int(got.pixels()[k]) << " vs "
                                 << int(want.bytes[k]) << ", exact " << exact[k].sum << "/"
                                 << exact[k].count;
    ASSERT_EQ(got.pixels()[k], want.bytes[k] + 1) << "byte " << k;
  }
  for (size_t k = 0; k < got.bytes(); ++k) {
    if (exact[k].count > 0) {
      ASSERT_EQ(got.pixels()[k], RoundHalfUp(exact[k])) << "byte " << k;
    }
  }
  if (ties_seen) *ties_seen += int64_t(differ.size());
}

class CoverageShrinkRandom : public ::testing::TestWithParam<Scale> {};

TEST_P(CoverageShrinkRandom, MatchesReferenceInAnyPlacement) {
  const Scale s = GetParam();
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 7);
  ExpectMatchesReference(src, s, Fill(s));
  std::mt19937 rng(13);
  for (int run = 0; run < 24; ++run) {
    const Layout l = RandomLayout(s, rng);
    SCOPED_TRACE(::testing::Message() << "canvas " << l.canvas_w << "x" << l.canvas_h << " offset "
                                      << l.offset_x << "," << l.offset_y);
    ExpectMatchesReference(src, s, l);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, CoverageShrinkRandom,
    ::testing::Values(Scale{"ratio_3_75", 600, 400, 160, 107},
                      Scale{"just_above_one", 101, 77, 100, 76},
                      Scale{"large_ratio", 1000, 700, 9, 6}, Scale{"to_one_pixel", 37, 23, 1, 1},
                      Scale{"one_pixel_source", 1, 1, 1, 1}, Scale{"one_row", 300, 1, 41, 1},
                      Scale{"one_column", 1, 300, 1, 41}, Scale{"equal", 33, 21, 33, 21},
                      Scale{"halves", 80, 60, 40, 30}, Scale{"thirds", 90, 60, 60, 40},
                      Scale{"one_axis", 200, 50, 200, 13},
                      Scale{"between_1_and_2", 50, 31, 33, 20}),
    ScaleName);

// A scaled size above the source is outside the rule; the library keeps the
// exact coverage there, so a footprint inside one source pixel takes it.
class CoverageEnlarge : public ::testing::TestWithParam<Scale> {};

TEST_P(CoverageEnlarge, IsExactCoverage) {
  const Scale s = GetParam();
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 9);
  std::mt19937 rng(17);
  for (int run = 0; run < 12; ++run) {
    const Layout l = run == 0 ? Fill(s) : RandomLayout(s, rng);
    SCOPED_TRACE(::testing::Message() << "canvas " << l.canvas_w << "x" << l.canvas_h << " offset "
                                      << l.offset_x << "," << l.offset_y);
    ExpectExact(Resample(DoZantoM2b, src, s, l), ArgsFor(src, s, l), l.background);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, CoverageEnlarge,
                         ::testing::Values(Scale{"double", 20, 15, 40, 30},
                                           Scale{"odd", 7, 5, 19, 13},
                                           Scale{"one_pixel_source", 1, 1, 5, 3},
                                           Scale{"one_axis", 40, 5, 11, 9}),
                         ScaleName);

TEST(CoverageShrinkLarge, DiffersFromReferenceOnlyAtTies) {
  int64_t ties = 0;
  for (const Scale& s :
       {Scale{"3_75", 3000, 2000, 800, 533}, Scale{"thirds", 2400, 1500, 1600, 1000}}) {
    SCOPED_TRACE(s.name);
    const TestImage src = TestImage::Random(s.src_w, s.src_h, 3);
    ExpectMatchesReference(src, s, Fill(s), &ties);
    ExpectMatchesReference(src, s, {700, 500, -37, 12, {9, 8, 7}}, &ties);
  }
  RecordProperty("tie_differences", std::to_string(ties));
}

// One row of grey values to `scaled` columns; the canvas row as levels.
std::vector<int> ShrinkRow(const std::vector<uint8_t>& values, int32_t scaled) {
  const int32_t w = int32_t(values.size());
  TestImage src(w, 1);
  for (int32_t x = 0; x < w; ++x) src.set(x, 0, {values[size_t(x)], 0, 0});
  const TestImage got = Resample(DoZantoM2b, src, {"", w, 1, scaled, 1}, {scaled, 1, 0, 0, {}});
  std::vector<int> row;
  for (int32_t x = 0; x < scaled; ++x) row.push_back(got.at(x, 0).b);
  return row;
}

TEST(CoverageShrink, ThreeToTwoWeighsTheMiddleHalf) {
  // (10 + 0.5 × 21) / 1.5 = 13.67 and (0.5 × 21 + 40) / 1.5 = 33.67.
  EXPECT_EQ(ShrinkRow({10, 21, 40}, 2), (std::vector<int>{14, 34}));
}

TEST(CoverageShrink, PairsRoundHalfUp) {
  EXPECT_EQ(ShrinkRow({10, 13, 0, 255}, 2), (std::vector<int>{12, 128}));
}

TEST(CoverageShrink, EdgeWithinRoundingOfWholeCountsAsWhole) {
  // 30 columns to 22: the edge of scaled column 11 is source column 15, which
  // the division by 22/30 gives as 15.000000000000002.
  ASSERT_NE(11 / (22.0 / 30), 15.0);
  std::vector<uint8_t> values(30, 0);
  values[15] = 200;
  // Column 11 covers source 15 whole and 8/22 of 16: 200 × 22 / 30 = 146.67.
  EXPECT_EQ(ShrinkRow(values, 22)[11], 147);
  EXPECT_EQ(ShrinkRow(values, 22)[10], 0);
}

TEST(CoverageShrink, EqualSizeCopiesEveryPixel) {
  const TestImage src = TestImage::Random(37, 19, 5);
  const TestImage got = Resample(DoZantoM2b, src, {"", 37, 19, 37, 19}, {37, 19, 0, 0, {}});
  for (int32_t y = 0; y < 19; ++y)
    for (int32_t x = 0; x < 37; ++x) ASSERT_EQ(got.at(x, y), src.at(x, y));
}

// 16843 and 1001 share no factor with 3 and 2, so the weights cannot be
// reduced and a white pixel's sum, 255 × 16843 × 1001, passes 32 bits.
TEST(CoverageShrink, SumsPastThirtyTwoBitsStayExact) {
  TestImage src(16843, 1001);
  std::memset(src.pixels(), 255, src.bytes());
  std::mt19937 rng(21);
  for (int i = 0; i < 2000; ++i)
    src.set(int32_t(rng() % 16843), int32_t(rng() % 1001),
            {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
  const Scale s{"", 16843, 1001, 3, 2};
  const Layout l = Fill(s);
  ExpectExact(Resample(DoZantoM2b, src, s, l), ArgsFor(src, s, l), l.background);
}

TEST(CoverageShrink, EnlargingRepeatsPixelsWholeFootprintsCover) {
  EXPECT_EQ(ShrinkRow({10, 90}, 4), (std::vector<int>{10, 10, 90, 90}));
}

}  // namespace
}  // namespace zanto::testing
