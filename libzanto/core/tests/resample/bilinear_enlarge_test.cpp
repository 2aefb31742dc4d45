/*
 * Checks the DoKakuM2a bilinear resampler against the literal rule reference::KakuM2a, byte for
 * byte, over enlargements, shrinks and equal sizes, each on a filling canvas and on 24 random
 * placements. One large picture is also checked on a filling canvas and on a cut, margined one.
 * Short single-row cases pin down the edge and rounding behaviour by value, and an equal-size call
 * must copy every pixel.
 */
#include <gtest/gtest.h>

#include <random>

#include "resample_test_util.h"

namespace zanto::testing {
namespace {

// The library evaluates the rule's own double-precision expressions, so it
// must equal the literal form byte for byte.
void ExpectMatchesReference(const TestImage& src, const Scale& s, const Layout& l) {
  const reference::Canvas want = reference::KakuM2a(ArgsFor(src, s, l));
  const TestImage got = Resample(DoKakuM2a, src, s, l);
  const std::vector<size_t> differ = Differences(got, want);
  // The message, and so differ[0], is evaluated only when the assertion fails, that is, when
  // differ holds at least one index.
  ASSERT_TRUE(differ.empty()) << differ.size() << " bytes differ, first at " << differ[0];
}

class BilinearRandom : public ::testing::TestWithParam<Scale> {};

TEST_P(BilinearRandom, MatchesReferenceInAnyPlacement) {
  const Scale s = GetParam();
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 7);
  ExpectMatchesReference(src, s, Fill(s));
  std::mt19937 rng(19);
  for (int run = 0; run < 24; ++run) {
    const Layout l = RandomLayout(s, rng);
    SCOPED_TRACE(::testing::Message() << "canvas " << l.canvas_w << "x" << l.canvas_h << " offset "
                                      << l.offset_x << "," << l.offset_y);
    ExpectMatchesReference(src, s, l);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, BilinearRandom,
    ::testing::Values(Scale{"double", 160, 107, 320, 214},
                      Scale{"just_above_one", 100, 76, 101, 77}, Scale{"large_ratio", 3, 2, 97, 61},
                      Scale{"one_pixel_source", 1, 1, 9, 7}, Scale{"one_row", 40, 1, 97, 3},
                      Scale{"equal", 33, 21, 33, 21}, Scale{"one_axis", 50, 40, 50, 113},
                      Scale{"thirds", 60, 40, 90, 60},
                      // Below the source size the same sampling applies.
                      Scale{"shrink", 200, 100, 37, 23}),
    ScaleName);

TEST(BilinearLarge, MatchesReference) {
  const Scale s{"double", 800, 533, 1600, 1067};
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 3);
  ExpectMatchesReference(src, s, Fill(s));
  ExpectMatchesReference(src, s, {1500, 1100, -41, 9, {9, 8, 7}});
}

// The values go into the blue channel of a one-row picture, which is scaled to `scaled` columns on
// a canvas of the same size, and the output row is read back from blue.
std::vector<int> EnlargeRow(const std::vector<uint8_t>& values, int32_t scaled) {
  const int32_t w = int32_t(values.size());
  TestImage src(w, 1);
  for (int32_t x = 0; x < w; ++x) src.set(x, 0, {values[size_t(x)], 0, 0});
  const TestImage got = Resample(DoKakuM2a, src, {"", w, 1, scaled, 1}, {scaled, 1, 0, 0, {}});
  std::vector<int> row;
  for (int32_t x = 0; x < scaled; ++x) row.push_back(got.at(x, 0).b);
  return row;
}

TEST(Bilinear, TwoToFourRepeatsTheLastColumn) {
  // Scaling 0, 100 from two columns to four: the last two outputs both take the last source value
  // rather than going past it.
  EXPECT_EQ(EnlargeRow({0, 100}, 4), (std::vector<int>{0, 50, 100, 100}));
}

TEST(Bilinear, TruncatesBetweenLevels) {
  // 2/3 of the way from 0 to 100 is 66.67, written as 66.
  EXPECT_EQ(EnlargeRow({0, 100}, 3), (std::vector<int>{0, 66, 100}));
}

TEST(Bilinear, EqualSizeCopiesEveryPixel) {
  const TestImage src = TestImage::Random(37, 19, 5);
  const TestImage got = Resample(DoKakuM2a, src, {"", 37, 19, 37, 19}, {37, 19, 0, 0, {}});
  for (int32_t y = 0; y < 19; ++y)
    for (int32_t x = 0; x < 37; ++x) ASSERT_EQ(got.at(x, y), src.at(x, y));
}

}  // namespace
}  // namespace zanto::testing
