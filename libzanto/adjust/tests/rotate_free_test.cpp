/*
 * Checks the free-angle rotation against formulas written out in the test itself. GetRotateSize is
 * compared with ReferenceSize, a rule based on the turned corners. RotateBitsFree is compared
 * pixel by pixel with ReferencePixel, a bilinear sampler. Angles are in thousandths of a degree,
 * and the size answers expected are -1 for a usable size, 1 when either side comes out at one
 * pixel or less, and 0 for an empty picture. The pixel tests size their destinations with
 * GetRotateSize, fill a rectangle of them, and also require identical bytes across thread counts,
 * across tiling into pieces, and across the portable and dispatched row code.
 */
#include "adjust/rotate_free.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

// Thousandths of a degree to radians: 90000 gives 90 degrees, about 1.5708.
double Theta(int32_t angle) { return angle / 1000.0 * 6.283185307 / 360; }

// The turned size, straight from the corner rule.
std::pair<int64_t, int64_t> ReferenceSize(int32_t W, int32_t H, int32_t angle, int32_t mode) {
  // Mode 1 keeps the source size at any angle.
  if (mode == 1) return {W, H};
  const double t = Theta(angle);
  // Corners are taken around the integer centre W / 2, H / 2, so for even sizes the right and top
  // offsets are one shorter: W = 640 gives x offsets -320 and 319, H = 480 gives 240 and -239.
  const int64_t hw = W / 2, hh = H / 2;
  const int64_t cx[4] = {-hw, W - 1 - hw, -hw, W - 1 - hw};
  const int64_t cy[4] = {hh, hh, -(H - 1 - hh), -(H - 1 - hh)};
  std::vector<double> xs, ys;
  for (int i = 0; i < 4; ++i) {
    // Each corner is turned by t and rounded before the extents are taken.
    xs.push_back(std::round(cx[i] * std::cos(t) + cy[i] * std::sin(t)));
    ys.push_back(std::round(cx[i] * std::sin(t) - cy[i] * std::cos(t)));
  }
  // Sorted largest first: the two outer values span the full bounding box, the two middle ones the
  // box left after the cut.
  std::sort(xs.rbegin(), xs.rend());
  std::sort(ys.rbegin(), ys.rend());
  // Mode 0 spans the middle values. For 1000 x 1 at 90000 the x values all round to 0 and the y
  // values are 499, 499, -500, -500, so the size is 0 + 0 + 1 by 499 + 500 + 1, that is 1 x 1000.
  if (mode == 0)
    return {int64_t(std::abs(xs[1]) + std::abs(xs[2])) + 1,
            int64_t(std::abs(ys[1]) + std::abs(ys[2])) + 1};
  // Every other mode spans the outer values: 640 x 480 at 90000 gives y values 319, 319, -320,
  // -320, so the height is 319 + 320 + 1 = 640.
  return {int64_t(std::abs(xs[0]) + std::abs(xs[3])) + 1,
          int64_t(std::abs(ys[0]) + std::abs(ys[3])) + 1};
}

// One expected answer of GetRotateSize; out_w and out_h are checked only when result is not 0.
struct SizeCase {
  int32_t w, h, angle, mode, out_w, out_h, result;
};

class RotateSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RotateSize, GivesTheKnownSizes) {
  const SizeCase& c = GetParam();
  // Sentinels that match no expected size, so the sizes compared below must have been written by
  // the call.
  int32_t w = -7, h = -7;
  EXPECT_EQ(GetRotateSize(c.w, c.h, c.angle, c.mode, &w, &h), c.result);
  if (c.result != 0) {
    EXPECT_EQ(w, c.out_w);
    EXPECT_EQ(h, c.out_h);
  }
}

// The mode 7 case expects the full bounding box, as ReferenceSize gives for every mode other than
// 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateSize,
    ::testing::Values(
        SizeCase{640, 480, 0, 0, 640, 480, -1}, SizeCase{640, 480, 0, 1, 640, 480, -1},
        SizeCase{640, 480, 0, 2, 640, 480, -1}, SizeCase{640, 480, 90000, 2, 480, 640, -1},
        SizeCase{640, 480, 90000, 1, 640, 480, -1}, SizeCase{640, 480, -90000, 7, 480, 640, -1},
        // A long thin picture turned far: nothing is left after the cut.
        SizeCase{1000, 1, 90000, 0, 1, 1000, 1}, SizeCase{1, 1, 0, 1, 1, 1, 1},
        SizeCase{1, 5, 0, 0, 1, 5, 1},
        // Angles past a full turn are turned all the same.
        SizeCase{640, 480, -360500, 2, 644, 486, -1}, SizeCase{640, 480, 360500, 2, 644, 486, -1},
        // Empty pictures are refused.
        SizeCase{0, 480, 0, 2, 0, 0, 0}, SizeCase{640, -1, 0, 2, 0, 0, 0}));

// Modes run over 0 to 3 and angles over -359999 to 359999; the expected answer is 1 whenever
// ReferenceSize gives a side of 1 or less, else -1, and the sizes are compared in both cases.
TEST(RotateSize, MatchesTheCornerRuleForRandomArguments) {
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    const int32_t W = 1 + rng() % 3000, H = 1 + rng() % 3000;
    const int32_t angle = static_cast<int32_t>(rng() % 719999) - 359999, mode = rng() % 4;
    auto [rw, rh] = ReferenceSize(W, H, angle, mode);
    int32_t w, h;
    ASSERT_EQ(GetRotateSize(W, H, angle, mode, &w, &h), rw <= 1 || rh <= 1 ? 1 : -1);
    ASSERT_EQ(w, rw) << W << "x" << H << " " << angle << " mode " << mode;
    ASSERT_EQ(h, rh);
  }
}

TEST(RotateSize, MatchesTheCornerRuleBeyondAFullTurn) {
  // INT32_MIN and INT32_MAX are included: ReferenceSize divides by 1000.0 in double, so to it they
  // are ordinary angles.
  for (const int32_t angle : {-360000, -360001, -360500, -360999, -361000, -719999, 360000, 360999,
                              450000, -450000, 1080000, INT32_MAX, INT32_MIN})
    for (const int32_t mode : {0, 1, 2}) {
      auto [rw, rh] = ReferenceSize(640, 480, angle, mode);
      int32_t w = 0, h = 0;
      ASSERT_EQ(GetRotateSize(640, 480, angle, mode, &w, &h), rw <= 1 || rh <= 1 ? 1 : -1)
          << angle << " mode " << mode;
      EXPECT_EQ(w, rw) << angle << " mode " << mode;
      EXPECT_EQ(h, rh) << angle << " mode " << mode;
    }
}

// Bilinear turn of one destination pixel, straight from the definition.
void ReferencePixel(const TestImage& src, int32_t angle, const int32_t margin_bgr[3], int32_t col,
                    int32_t row, int32_t Wd, int32_t Hd, uint8_t out[3]) {
  const double t = Theta(angle);
  const int64_t W = src.width(), H = src.height();
  // The destination centre rounds half up, so Wd = 30 gives llround(14.5) = 15, while the source
  // centre uses integer division, so W = 20 gives 10.
  const int64_t cx = std::llround((Wd - 1) / 2.0), cy = std::llround((Hd - 1) / 2.0);
  const double dx = double(col - cx), dy = double(row - cy);
  // Each destination offset is turned back by t into a source column X and source row Z.
  const double X = std::cos(t) * dx - std::sin(t) * dy + double(W / 2);
  const double Z = std::sin(t) * dx + std::cos(t) * dy + double(H / 2);
  const int64_t ix = int64_t(std::trunc(X)), iz = int64_t(std::trunc(Z));
  for (int c = 0; c < 3; ++c) {
    // The plain margin is used only once trunc(X) leaves -1 to W - 1 or trunc(Z) leaves -1 to H -
    // 1; inside that band, neighbours off the source read as margin and blend in.
    if (ix < -1 || ix > W - 1 || iz < -1 || iz > H - 1) {
      out[c] = uint8_t(margin_bgr[c]);
      continue;
    }
    // trunc rounds toward zero, so a negative coordinate takes its fraction as 1 - (ix - X); a
    // positive one such as X = 2.25 gives ix = 2, fx = 0.25.
    const double fx = X >= 0 ? X - ix : 1 - (ix - X);
    const double fz = Z >= 0 ? Z - iz : 1 - (iz - Z);
    // Reads one channel of a neighbour, or the margin value when read is false because that
    // neighbour lies off the source.
    auto get = [&](int64_t x, int64_t z, bool read) -> double {
      if (!read) return margin_bgr[c];
      const Bgr p = src.at(int32_t(x), int32_t(z));
      return c == 0 ? p.b : c == 1 ? p.g : p.r;
    };
    const double s00 = get(ix, iz, ix >= 0 && iz >= 0);
    const double s10 = get(ix + 1, iz, ix < W - 1 && iz >= 0);
    const double s01 = get(ix, iz + 1, ix >= 0 && iz < H - 1);
    const double s11 = get(ix + 1, iz + 1, ix < W - 1 && iz < H - 1);
    // Weights the four neighbours and rounds half up by adding 0.5 before the cast.
    out[c] =
        uint8_t((1 - fx) * ((1 - fz) * s00 + fz * s01) + fx * ((1 - fz) * s10 + fz * s11) + 0.5);
  }
}

// Both forms of the rows: the vector one where the processor has it, and the
// portable one.
class RotateForms : public ::testing::TestWithParam<bool> {
 protected:
  // true selects the portable rows and false the dispatched ones; TearDown resets to false so
  // later tests run dispatched.
  void SetUp() override { adjust::UseBaselineRotation(GetParam()); }
  void TearDown() override { adjust::UseBaselineRotation(false); }
};

INSTANTIATE_TEST_SUITE_P(Rows, RotateForms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Dispatched"; });

TEST_P(RotateForms, MatchesTheReferenceOnRandomPicturesAndRectangles) {
  std::mt19937 rng(11);
  for (int i = 0; i < 400; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng());
    // Every tenth case uses angle 0.
    const int32_t angle = i % 10 == 0 ? 0 : static_cast<int32_t>(rng() % 719999) - 359999;
    int32_t dw, dh;
    // Degenerate sizes are skipped. The sizing mode is random while the turn passes mode 0, and
    // ReferencePixel takes no mode, so the expected pixels depend only on the destination size.
    if (GetRotateSize(w, h, angle, rng() % 3, &dw, &dh) != -1) continue;
    if (rng() % 3 == 0) dw = 2 + rng() % 20, dh = 2 + rng() % 20;  // any size will do
    TestImage dst = TestImage::Random(dw, dh, rng());
    TestImage before = dst.Clone();
    const Area a = RandomArea(rng, dw, dh, true);
    // The margin array is in blue, green, red order to match ReferencePixel, while RotateBitsFree
    // takes the colours red first, hence the reversed indices.
    const int32_t margin[3] = {int32_t(rng() % 256), int32_t(rng() % 256), int32_t(rng() % 256)};
    ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), angle, 0, margin[2], margin[1], margin[0],
                             a.x, a.y, a.w, a.h, dst.header(), dst.pixels(), nullptr, 1, 0),
              -1);
    for (int32_t r = 0; r < dh; ++r)
      for (int32_t x = 0; x < dw; ++x) {
        // Pixels outside the rectangle must keep the random bytes they had before the call.
        if (!InArea(a, x, r)) {
          ASSERT_EQ(dst.at(x, r), before.at(x, r)) << "outside the rectangle";
          continue;
        }
        uint8_t want[3];
        ReferencePixel(src, angle, margin, x, r, dw, dh, want);
        ASSERT_EQ(dst.at(x, r), (Bgr{want[0], want[1], want[2]}))
            << w << "x" << h << " -> " << dw << "x" << dh << " angle " << angle << " at " << x
            << "," << r;
      }
  }
}

// Widths that are multiples of 4 have rows without padding: the reads for
// the last pixels of the top row end exactly at the end of the block.
TEST_P(RotateForms, ReadsStayInsidePicturesWithoutPadding) {
  const int32_t margin[3] = {1, 2, 3};
  for (const auto& [w, h] : {std::pair{4, 4}, {8, 2}, {12, 5}, {16, 16}, {20, 3}}) {
    const TestImage src = TestImage::Random(w, h, uint32_t(w * h));
    // Mode 1 keeps the size, so source and destination are both w x h.
    for (const int32_t angle : {0, 300, -300, 2000, 90000, 180000, -179700}) {
      TestImage dst(w, h);
      ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), angle, 1, margin[2], margin[1],
                               margin[0], 0, 0, w, h, dst.header(), dst.pixels(), nullptr, 1, 0),
                -1);
      for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) {
          uint8_t want[3];
          ReferencePixel(src, angle, margin, x, r, w, h, want);
          ASSERT_EQ(dst.at(x, r), (Bgr{want[0], want[1], want[2]}))
              << w << "x" << h << " angle " << angle << " at " << x << "," << r;
        }
    }
  }
}

TEST(RotateBitsFree, TurnsByAnglesBeyondAFullTurn) {
  const int32_t margin[3] = {9, 8, 7};
  const TestImage src = TestImage::Random(23, 17, 4);
  // Each angle lies a whole turn or more from a small one; the destination size comes from
  // GetRotateSize, and the reference samples for that same size.
  for (const int32_t angle : {-360000, -360500, -360999, 361234, -725000}) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(GetRotateSize(23, 17, angle, 2, &w, &h), -1) << angle;
    TestImage dst(w, h);
    ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), angle, 2, margin[2], margin[1], margin[0],
                             0, 0, w, h, dst.header(), dst.pixels(), nullptr, 1, 0),
              -1)
        << angle;
    for (int32_t r = 0; r < h; ++r)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t want[3];
        ReferencePixel(src, angle, margin, x, r, w, h, want);
        ASSERT_EQ(dst.at(x, r), (Bgr{want[0], want[1], want[2]}))
            << angle << " at " << x << "," << r;
      }
  }
}

// The rows are shared among threads in bands; the bytes must not depend on
// the split, whatever the angle and the rectangle.
TEST_P(RotateForms, ThreadsGiveTheSameBytesAsOneThread) {
  std::mt19937 rng(12);
  const TestImage src = TestImage::Random(301, 187, 4);
  for (const int32_t angle : {3500, -3500, 12345, 45000, -90000, 181234, 0}) {
    int32_t dw, dh;
    ASSERT_EQ(GetRotateSize(301, 187, angle, 2, &dw, &dh), -1);
    // Half the time the whole destination, otherwise a random rectangle.
    const Area a = rng() % 2 ? Area{0, 0, dw, dh} : RandomArea(rng, dw, dh, true);
    auto turn = [&](int32_t workers) {
      ForcedWorkers forced(workers);
      // Every run starts from the same random destination (seed 7), so bytes outside the rectangle
      // must also compare equal.
      TestImage dst = TestImage::Random(dw, dh, 7);
      EXPECT_EQ(RotateBitsFree(src.header(), src.pixels(), angle, 2, 10, 20, 30, a.x, a.y, a.w, a.h,
                               dst.header(), dst.pixels(), nullptr, 1, 0),
                -1);
      return dst;
    };
    const TestImage one = turn(1);
    for (const int32_t workers : {2, 3, 7})
      ASSERT_EQ(Compare(turn(workers), one).over, 0) << "angle " << angle << ", " << workers;
  }
}

TEST(RotateBitsFree, LargePictureSplitByItselfEqualsOneThread) {
  // Large enough for the automatic choice to use every core there is.
  const TestImage src = TestImage::Random(1500, 1400, 8);
  int32_t dw, dh;
  ASSERT_EQ(GetRotateSize(1500, 1400, -3500, 2, &dw, &dh), -1);
  TestImage automatic(dw, dh), one(dw, dh);
  // No ForcedWorkers here, so the worker count is whatever the automatic choice gives for this
  // size.
  ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), -3500, 2, 255, 255, 255, 0, 0, dw, dh,
                           automatic.header(), automatic.pixels(), nullptr, 1, 0),
            -1);
  {
    ForcedWorkers forced(1);
    ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), -3500, 2, 255, 255, 255, 0, 0, dw, dh,
                             one.header(), one.pixels(), nullptr, 1, 0),
              -1);
  }
  EXPECT_EQ(Compare(automatic, one).over, 0);
}

TEST(RotateBitsFree, ThreadsPaintProgressRowByRowFromTheCaller) {
  const TestImage src = TestImage::Random(90, 70, 2);
  auto paint = [&](int32_t workers) {
    ForcedWorkers forced(workers);
    TestImage dst(100, 80);
    ProgressLog log;
    // The rectangle covers rows 3 to 72 of a 100 x 80 destination; one progress report per
    // rectangle row is expected, 70 in all, all from the calling thread and identical with four
    // workers.
    EXPECT_EQ(RotateBitsFree(src.header(), src.pixels(), 7000, 2, 0, 0, 0, 0, 3, 100, 70,
                             dst.header(), dst.pixels(), &log.surface, 2, 10),
              -1);
    EXPECT_FALSE(log.other_thread);
    return log.rights;
  };
  const std::vector<int32_t> one = paint(1);
  EXPECT_EQ(one.size(), 70u);
  EXPECT_EQ(paint(4), one);
}

TEST(RotateBitsFree, AngleZeroReproducesTheSource) {
  TestImage src = TestImage::Random(31, 20, 5);
  TestImage dst(31, 20);
  // Mode 1 with equal sizes puts both centres at (15, 10): llround(15.0) against 31 / 2 for
  // columns, llround(9.5) against 20 / 2 for rows, so every pixel maps onto itself.
  ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), 0, 1, 1, 2, 3, 0, 0, 31, 20, dst.header(),
                           dst.pixels(), nullptr, 1, 0),
            -1);
  EXPECT_EQ(Compare(dst, src).over, 0);
}

TEST(RotateBitsFree, SoftEdgeBlendsWithTheMargin) {
  // A white picture turned a little into a larger destination: the corners
  // are margin, and pixels just past the edge lie between the two colours.
  TestImage src(20, 20);
  std::memset(src.pixels(), 255, src.bytes());
  TestImage dst(30, 30);
  ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), 10000, 2, 0, 0, 0, 0, 0, 30, 30,
                           dst.header(), dst.pixels(), nullptr, 1, 0),
            -1);
  // The corner lies past the turned square, so it holds the black margin; the centre maps inside
  // the white source.
  EXPECT_EQ(dst.at(0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(dst.at(15, 15), (Bgr{255, 255, 255}));
  // Counts green values strictly between 0 and 255 along row 15.
  int between = 0;
  for (int32_t x = 0; x < 30; ++x)
    if (uint8_t v = dst.at(x, 15).g; v > 0 && v < 255) ++between;
  EXPECT_GE(between, 1);
}

TEST(RotateBitsFree, CopiesTheResolutionAndPaintsProgress) {
  TestImage src = TestImage::Random(10, 8, 1);
  const TestImage tmpl(1, 1, 3780, 2835);
  // Bytes 24 to 31 of a BITMAPINFOHEADER hold biXPelsPerMeter and biYPelsPerMeter; they are copied
  // from a template into the source.
  std::memcpy(static_cast<uint8_t*>(src.header()) + 24, static_cast<uint8_t*>(tmpl.header()) + 24,
              8);
  TestImage dst(12, 9);
  ProgressLog log;
  ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), 15000, 2, 0, 0, 0, 0, 0, 12, 9, dst.header(),
                           dst.pixels(), &log.surface, 1, 0),
            -1);
  int32_t ppm[2];
  std::memcpy(ppm, static_cast<uint8_t*>(dst.header()) + 24, 8);
  EXPECT_EQ(ppm[0], 3780);
  EXPECT_EQ(ppm[1], 2835);
  // One progress call per destination row, 9 in all.
  EXPECT_EQ(log.calls, 9);
  EXPECT_EQ(log.last_right, 12 + 400 * 8 / 8);  // last row 8 of H' - 1 = 8
}

TEST(RotateBitsFree, DegenerateDestinationAnswersOneAndBadArgumentsZero) {
  TestImage src = TestImage::Random(10, 8, 1);
  TestImage thin(1, 8), flat(8, 1), dst(10, 8);
  TestImage keep = dst.Clone();
  auto call = [&](TestImage& d, int32_t angle, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t red = 0) {
    return RotateBitsFree(src.header(), src.pixels(), angle, 0, red, 0, 0, x, y, w, h, d.header(),
                          d.pixels(), nullptr, 1, 0);
  };
  // Destinations one pixel wide or high answer 1. A rectangle that starts outside, an empty
  // rectangle, or a colour of 256 answers 0, and so does using the source buffer as the
  // destination; none of these may touch the destination.
  EXPECT_EQ(call(thin, 0, 0, 0, 1, 8), 1);
  EXPECT_EQ(call(flat, 0, 0, 0, 8, 1), 1);
  EXPECT_EQ(call(dst, 0, -1, 0, 10, 8), 0);
  EXPECT_EQ(call(dst, 0, 0, -1, 10, 8), 0);
  EXPECT_EQ(call(dst, 0, 10, 0, 1, 1), 0);
  EXPECT_EQ(call(dst, 0, 0, 8, 1, 1), 0);
  EXPECT_EQ(call(dst, 0, 0, 0, 0, 8), 0);
  EXPECT_EQ(call(dst, 0, 0, 0, 10, 0), 0);
  EXPECT_EQ(call(dst, 0, 0, 0, 10, 8, 256), 0);
  EXPECT_EQ(Compare(dst, keep).over, 0);
  EXPECT_EQ(RotateBitsFree(src.header(), src.pixels(), 0, 0, 0, 0, 0, 0, 0, 10, 8, src.header(),
                           src.pixels(), nullptr, 1, 0),
            0);
}

TEST(RotateBitsFree, PiecesEqualTheWhole) {
  TestImage src = TestImage::Random(40, 30, 9);
  int32_t dw, dh;
  ASSERT_EQ(GetRotateSize(40, 30, 3500, 2, &dw, &dh), -1);
  TestImage whole(dw, dh), pieces(dw, dh);
  ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), 3500, 2, 9, 8, 7, 0, 0, dw, dh,
                           whole.header(), whole.pixels(), nullptr, 1, 0),
            -1);
  // Tiles are 5 x 7; those at the right and bottom may reach past the destination, and each call
  // must still answer -1.
  for (int32_t y = 0; y < dh; y += 7)
    for (int32_t x = 0; x < dw; x += 5)
      ASSERT_EQ(RotateBitsFree(src.header(), src.pixels(), 3500, 2, 9, 8, 7, x, y, 5, 7,
                               pieces.header(), pieces.pixels(), nullptr, 1, 0),
                -1);
  EXPECT_EQ(Compare(pieces, whole).over, 0);
}

}  // namespace
}  // namespace zanto::testing
