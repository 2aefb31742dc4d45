#include <gtest/gtest.h>

#include <random>

#include "resample_test_util.h"

namespace zanto::testing {
namespace {

// The library must equal the literal rule except where the exact average of a
// cell lies halfway between two levels: there the rule's double sum may land
// on either side, while the library rounds the exact fraction half up.
void ExpectMatchesReference(const TestImage& src, const Scale& s, const Layout& l,
                            int64_t* ties_seen = nullptr) {
  reference::ExactBytes exact;
  const reference::Canvas want = reference::ZantoM1a(ArgsFor(src, s, l), &exact);
  const TestImage got = Resample(DoZantoM1a, src, s, l);
  const std::vector<size_t> differ = Differences(got, want);
  for (size_t k : differ) {
    ASSERT_TRUE(IsTie(exact[k])) << "byte " << k << ": " << int(got.pixels()[k]) << " vs "
                                 << int(want.bytes[k]) << ", exact " << exact[k].sum << "/"
                                 << exact[k].count;
    ASSERT_EQ(got.pixels()[k], RoundHalfUp(exact[k])) << "byte " << k;
    ASSERT_EQ(got.pixels()[k], want.bytes[k] + 1) << "byte " << k;
  }
  if (ties_seen) *ties_seen += int64_t(differ.size());
}

class AreaShrinkRandom : public ::testing::TestWithParam<Scale> {};

TEST_P(AreaShrinkRandom, MatchesReferenceInAnyPlacement) {
  const Scale s = GetParam();
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 7);
  ExpectMatchesReference(src, s, Fill(s));
  std::mt19937 rng(11);
  for (int run = 0; run < 24; ++run) {
    const Layout l = RandomLayout(s, rng);
    SCOPED_TRACE(::testing::Message() << "canvas " << l.canvas_w << "x" << l.canvas_h << " offset "
                                      << l.offset_x << "," << l.offset_y);
    ExpectMatchesReference(src, s, l);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, AreaShrinkRandom,
    ::testing::Values(Scale{"ratio_3_75", 600, 400, 160, 107},
                      Scale{"just_above_one", 101, 77, 100, 76},
                      Scale{"large_ratio", 1000, 700, 9, 6}, Scale{"to_one_pixel", 37, 23, 1, 1},
                      Scale{"one_pixel_source", 1, 1, 1, 1}, Scale{"one_row", 300, 1, 41, 1},
                      Scale{"one_column", 1, 300, 1, 41}, Scale{"equal", 33, 21, 33, 21},
                      Scale{"halves", 80, 60, 40, 30}, Scale{"cells_of_six", 120, 80, 40, 40},
                      Scale{"one_axis", 200, 50, 200, 13}, Scale{"between_1_and_2", 50, 31, 33, 20},
                      // Cells over 257 rows high need 32-bit column sums.
                      Scale{"tall_cells", 3, 2000, 2, 3},
                      // Below ratio 1 the same cells apply, some of them empty.
                      Scale{"enlarge", 7, 5, 19, 13}, Scale{"enlarge_one_axis", 40, 5, 11, 9}),
    ScaleName);

// Large pictures: any difference from the rule must be a tie of the exact
// average, and cells of six samples (a third does not divide evenly) make such
// ties common.
TEST(AreaShrinkLarge, DiffersFromReferenceOnlyAtTies) {
  int64_t ties = 0;
  for (const Scale& s : {Scale{"3_75", 3000, 2000, 800, 533}, Scale{"six", 2400, 1600, 800, 800}}) {
    SCOPED_TRACE(s.name);
    const TestImage src = TestImage::Random(s.src_w, s.src_h, 3);
    ExpectMatchesReference(src, s, Fill(s), &ties);
    ExpectMatchesReference(src, s, {700, 500, -37, 12, {9, 8, 7}}, &ties);
  }
  RecordProperty("tie_differences", std::to_string(ties));
}

// Hand-made fixtures on one channel: the source is one row (or a few) and the
// expected canvas row is given in full.
struct Fixture {
  const char* name;
  std::vector<std::vector<uint8_t>> rows;  // bottom row first, one value per pixel
  int32_t scaled_w, scaled_h, canvas_w, canvas_h, offset_x, offset_y;
  std::vector<std::vector<int>> want;  // canvas rows bottom first; -1 = background
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

class AreaShrinkFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(AreaShrinkFixture, GivesExpectedValues) {
  const Fixture& f = GetParam();
  const int32_t w = int32_t(f.rows[0].size()), h = int32_t(f.rows.size());
  TestImage src(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t v = f.rows[size_t(y)][size_t(x)];
      src.set(x, y, {v, v, v});
    }
  const Bgr bg{200, 200, 200};  // grey, so that blends with it stay grey
  const TestImage got = Resample(DoZantoM1a, src, {f.name, w, h, f.scaled_w, f.scaled_h},
                                 {f.canvas_w, f.canvas_h, f.offset_x, f.offset_y, bg});
  ASSERT_EQ(got.height(), int32_t(f.want.size()));
  for (int32_t y = 0; y < got.height(); ++y) {
    ASSERT_EQ(got.width(), int32_t(f.want[size_t(y)].size()));
    for (int32_t x = 0; x < got.width(); ++x) {
      const int v = f.want[size_t(y)][size_t(x)];
      const Bgr want = v < 0 ? bg : Bgr{uint8_t(v), uint8_t(v), uint8_t(v)};
      EXPECT_EQ(got.at(x, y), want) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AreaShrinkFixture,
    ::testing::Values(
        // Four columns to two average the pairs (0, 1) and (2, 3).
        Fixture{"pairs", {{10, 20, 30, 41}}, 2, 1, 2, 1, 0, 0, {{15, 36}}},
        // Ratio 2.5: cells of columns 0-1 and 2-4, also after a margin column.
        Fixture{"ratio_2_5", {{10, 20, 30, 40, 50}}, 2, 1, 2, 1, 0, 0, {{15, 40}}},
        Fixture{"ratio_2_5_margin", {{10, 20, 30, 40, 50}}, 2, 1, 3, 1, 1, 0, {{-1, 15, 40}}},
        // A 2 × 2 cell of 10, 11, 12, 13: 11.5 rounds up to 12.
        Fixture{"half_up", {{10, 11}, {12, 13}}, 1, 1, 1, 1, 0, 0, {{12}}},
        // Three samples: 1/3 rounds down, 2/3 up.
        Fixture{"third", {{0, 0, 1}}, 1, 1, 1, 1, 0, 0, {{0}}},
        Fixture{"two_thirds", {{1, 1, 0}}, 1, 1, 1, 1, 0, 0, {{1}}},
        // Cut three scaled columns at ratio 2: the first cell starts at
        // source column 5 (-3 × 2 + 0.5 loses its fraction toward zero).
        Fixture{"cut_left",
                {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}},
                7,
                1,
                4,
                1,
                -3,
                0,
                {{55, 75, 95, 115}}},
        // Two margin rows below and above.
        Fixture{"margin_rows",
                {{10, 20}, {30, 40}},
                1,
                1,
                2,
                5,
                1,
                2,
                {{-1, -1}, {-1, -1}, {-1, 25}, {-1, -1}, {-1, -1}}},
        // Cut by one scaled row at ratio 2 the cells start at source row 1
        // and run on past the top: the last one averages background in.
        Fixture{"cut_bottom", {{0}, {60}, {90}, {30}}, 1, 2, 1, 2, 0, -1, {{75}, {115}}}),
    [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

TEST(AreaShrink, EqualSizeCopiesEveryPixel) {
  const TestImage src = TestImage::Random(37, 19, 5);
  const TestImage got = Resample(DoZantoM1a, src, {"", 37, 19, 37, 19}, {37, 19, 0, 0, {}});
  for (int32_t y = 0; y < 19; ++y)
    for (int32_t x = 0; x < 37; ++x) ASSERT_EQ(got.at(x, y), src.at(x, y));
}

TEST(AreaShrink, ConstantPictureStaysConstant) {
  TestImage src(97, 61);
  for (int32_t y = 0; y < 61; ++y)
    for (int32_t x = 0; x < 97; ++x) src.set(x, y, {17, 130, 250});
  const TestImage got = Resample(DoZantoM1a, src, {"", 97, 61, 13, 7}, {13, 7, 0, 0, {}});
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 13; ++x) ASSERT_EQ(got.at(x, y), (Bgr{17, 130, 250}));
}

}  // namespace
}  // namespace zanto::testing
