/*
 * Checks the whole-picture remaps RotateBits, RevTBBits, RevLRBits and OrientBits against small
 * tables that say where each source pixel should land. Each call returns a new image through its
 * two out pointers, and TestImage::Adopt takes it over. The tests also check that row padding is
 * zero, that turns and flips undo one another, that resolutions are kept or exchanged, and that
 * bad arguments answer 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

// Expects -1 and wraps the returned header and pixels in a TestImage.
TestImage Turn(const TestImage &in, int32_t code) {
  void *h = nullptr, *p = nullptr;
  EXPECT_EQ(RotateBits(in.header(), in.pixels(), code, &h, &p), -1);
  return TestImage::Adopt(h, p);
}

// Where source pixel (x, r) lands, straight from the table of turn codes.
std::pair<int32_t, int32_t> Destination(int32_t code, int32_t x, int32_t r, int32_t W, int32_t H) {
  // Code 1 sends source (x, r) to column r, row W - 1 - x, so a W x H picture becomes H x W; in 5
  // x 3, (0, 0) lands at (0, 4).
  switch (code) {
    case 0:
      return {x, r};
    case 1:
      return {r, W - 1 - x};
    case 2:
      return {W - 1 - x, H - 1 - r};
    default:
      return {H - 1 - r, x};
  }
}

TEST(RotateBits, EveryCodeMatchesTheTableOnOddSizes) {
  uint32_t seed = 1;
  for (auto [w, h] : OddSizes()) {
    TestImage in = TestImage::Random(w, h, seed++);
    for (int32_t code = 0; code < 4; ++code) {
      TestImage out = Turn(in, code);
      const bool swap = code % 2 == 1;
      ASSERT_EQ(out.width(), swap ? h : w);
      ASSERT_EQ(out.height(), swap ? w : h);
      for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) {
          auto [dx, dr] = Destination(code, x, r, w, h);
          ASSERT_EQ(out.at(dx, dr), in.at(x, r)) << w << "x" << h << " code " << code;
        }
      // Computed images carry zero padding.
      for (int32_t r = 0; r < out.height(); ++r)
        for (int32_t b = out.width() * 3; b < out.stride(); ++b)
          ASSERT_EQ(out.pixels()[size_t(r) * out.stride() + b], 0);
    }
  }
}

TEST(RotateBits, FourQuarterTurnsAndPairsGiveTheOriginalBack) {
  TestImage in = TestImage::Random(37, 23, 7);
  // Codes 1 and 3 undo each other, and code 2 undoes itself.
  for (auto [a, b] : {std::pair{1, 3}, {3, 1}, {2, 2}}) {
    TestImage back = Turn(Turn(in, a), b);
    EXPECT_EQ(Compare(back, in).over, 0) << a << " then " << b;
  }
  TestImage four = Turn(Turn(Turn(Turn(in, 1), 1), 1), 1);
  EXPECT_EQ(Compare(four, in).over, 0);
}

TEST(RotateBits, KeepsTheResolution) {
  TestImage in(3, 2, 3780, 2835);
  TestImage out = Turn(in, 1);
  int32_t ppm[2];
  std::memcpy(ppm, static_cast<uint8_t *>(out.header()) + 24, 8);
  EXPECT_EQ(ppm[0], 3780);
  EXPECT_EQ(ppm[1], 2835);
}

TEST(RotateBits, RefusesUnknownCodesAndBadImages) {
  TestImage in = TestImage::Random(4, 3, 1);
  void *h = nullptr, *p = nullptr;
  for (int32_t code : {-1, 4, 90})
    EXPECT_EQ(RotateBits(in.header(), in.pixels(), code, &h, &p), 0) << code;
  // Forty bytes is the BITMAPINFOHEADER size, so only its contents are refused.
  uint8_t bad[40] = {};  // 0 x 0, 0 bits
  EXPECT_EQ(RotateBits(bad, in.pixels(), 1, &h, &p), 0);
  EXPECT_EQ(RotateBits(in.header(), nullptr, 1, &h, &p), 0);
  EXPECT_EQ(RotateBits(in.header(), in.pixels(), 1, nullptr, &p), 0);
}

TEST(Flips, ReverseRowsOrColumnsAndUndoThemselves) {
  uint32_t seed = 50;
  for (auto [w, h] : OddSizes()) {
    TestImage in = TestImage::Random(w, h, seed++);
    void *th, *tp, *lh, *lp;
    ASSERT_EQ(RevTBBits(in.header(), in.pixels(), &th, &tp), -1);
    ASSERT_EQ(RevLRBits(in.header(), in.pixels(), &lh, &lp), -1);
    TestImage tb = TestImage::Adopt(th, tp), lr = TestImage::Adopt(lh, lp);
    for (int32_t r = 0; r < h; ++r)
      for (int32_t x = 0; x < w; ++x) {
        ASSERT_EQ(tb.at(x, h - 1 - r), in.at(x, r));
        ASSERT_EQ(lr.at(w - 1 - x, r), in.at(x, r));
      }
    ASSERT_EQ(RevTBBits(tb.header(), tb.pixels(), &th, &tp), -1);
    ASSERT_EQ(RevLRBits(lr.header(), lr.pixels(), &lh, &lp), -1);
    EXPECT_EQ(Compare(TestImage::Adopt(th, tp), in).over, 0);
    EXPECT_EQ(Compare(TestImage::Adopt(lh, lp), in).over, 0);
  }
}

// The file pixel shown at upright picture point (X, Y), y from the top, for
// each Exif orientation, written from the meaning of the values: where the
// file's first row and first column end up.
std::pair<int32_t, int32_t> FileAt(int32_t orientation, int32_t X, int32_t Y, int32_t W,
                                   int32_t H) {
  // Values 5 to 8 read the file with X and Y exchanged, so their output is H x W; value 6 maps
  // upright (X, Y) to file (Y, H - 1 - X).
  switch (orientation) {
    case 1:
      return {X, Y};
    case 2:
      return {W - 1 - X, Y};
    case 3:
      return {W - 1 - X, H - 1 - Y};
    case 4:
      return {X, H - 1 - Y};
    case 5:
      return {Y, X};
    case 6:
      return {Y, H - 1 - X};
    case 7:
      return {W - 1 - Y, H - 1 - X};
    default:
      return {W - 1 - Y, X};
  }
}

TestImage Orient(const TestImage &in, int32_t orientation) {
  void *h = nullptr, *p = nullptr;
  EXPECT_EQ(OrientBits(in.header(), in.pixels(), orientation, &h, &p), -1) << orientation;
  return TestImage::Adopt(h, p);
}

TEST(OrientBits, EveryValueStandsThePictureUpright) {
  uint32_t seed = 70;
  for (auto [w, h] : OddSizes()) {
    TestImage in = TestImage::Random(w, h, seed++);
    for (int32_t o = 1; o <= 8; ++o) {
      TestImage out = Orient(in, o);
      // Values 5 to 8 exchange width and height.
      const bool swap = o >= 5;
      ASSERT_EQ(out.width(), swap ? h : w) << o;
      ASSERT_EQ(out.height(), swap ? w : h) << o;
      const int32_t UW = out.width(), UH = out.height();
      for (int32_t Y = 0; Y < UH; ++Y)
        for (int32_t X = 0; X < UW; ++X) {
          auto [fx, fy] = FileAt(o, X, Y, w, h);
          // Y counts from the top while at() takes a stored row, so both sides convert with height
          // - 1 - Y.
          ASSERT_EQ(out.at(X, UH - 1 - Y), in.at(fx, h - 1 - fy))
              << w << "x" << h << " orientation " << o << " at " << X << "," << Y;
        }
      // Each row's bytes after its last pixel, up to the stride, must be zero.
      for (int32_t r = 0; r < UH; ++r)
        for (int32_t b = UW * 3; b < out.stride(); ++b)
          ASSERT_EQ(out.pixels()[size_t(r) * out.stride() + b], 0);
    }
  }
}

TEST(OrientBits, TheTurningValuesAreTheQuarterTurns) {
  TestImage in = TestImage::Random(29, 17, 5);
  // Orientations 3, 6 and 8 must match turns 2, 1 and 3 byte for byte.
  for (auto [orientation, turn] : {std::pair{3, 2}, {6, 1}, {8, 3}})
    EXPECT_EQ(Compare(Orient(in, orientation), Turn(in, turn)).over, 0) << orientation;
  // The mirrored ones undo themselves.
  for (int32_t o : {2, 4, 5, 7}) EXPECT_EQ(Compare(Orient(Orient(in, o), o), in).over, 0) << o;
}

TEST(OrientBits, TransposingValuesExchangeTheResolutions) {
  TestImage in(3, 2, 3780, 2835);
  for (int32_t o = 1; o <= 8; ++o) {
    TestImage out = Orient(in, o);
    int32_t ppm[2];
    std::memcpy(ppm, static_cast<uint8_t *>(out.header()) + 24, 8);
    // Only the transposing values 5 to 8 swap biXPelsPerMeter and biYPelsPerMeter, at bytes 24 and
    // 28.
    EXPECT_EQ(ppm[0], o >= 5 ? 2835 : 3780) << o;
    EXPECT_EQ(ppm[1], o >= 5 ? 3780 : 2835) << o;
  }
}

TEST(OrientBits, RefusesUnknownValuesAndBadImages) {
  TestImage in = TestImage::Random(4, 3, 1);
  void *h = nullptr, *p = nullptr;
  for (int32_t o : {0, 9, -1, 65535})
    EXPECT_EQ(OrientBits(in.header(), in.pixels(), o, &h, &p), 0) << o;
  uint8_t bad[40] = {};
  EXPECT_EQ(OrientBits(bad, in.pixels(), 6, &h, &p), 0);
  EXPECT_EQ(OrientBits(in.header(), nullptr, 6, &h, &p), 0);
  EXPECT_EQ(OrientBits(in.header(), in.pixels(), 6, &h, nullptr), 0);
}

}  // namespace
}  // namespace zanto::testing
