/*
 * Checks two point-sampling resizers. DoReSizeM0 builds a new picture framed by white margins and
 * is checked against ReferenceM0 on random sizes. Fixed cases cover copying, the sampling origin,
 * the frame, row padding, refused arguments and resolution. DoReSizePV draws a scaled, offset view
 * of a source into a given area of an existing destination. It is checked against ReferencePV and
 * against cases for background before the picture, clipping, area limits and progress.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "core/dib.h"
#include "test_image.h"

namespace zanto {
namespace {

using testing::Bgr;
using testing::TestImage;

// The output canvas is (tw + 2mx) x (th + 2my). -1 means success.
TestImage M0(const TestImage& src, int32_t tw, int32_t th, int32_t mx = 0, int32_t my = 0) {
  void *h, *p;
  if (DoReSizeM0(src.header(), src.pixels(), &h, &p, src.width(), src.height(), tw, th, mx, my) !=
      -1)
    throw std::runtime_error("DoReSizeM0 failed");
  return TestImage::Adopt(h, p);
}

// Straight from the rule: one float position per axis, advanced per pixel,
// the index taken from the double sum before it is rounded back.
TestImage ReferenceM0(const TestImage& src, int32_t tw, int32_t th, int32_t mx, int32_t my) {
  // The whole canvas starts white and the picture then overwrites its interior, leaving the frame.
  TestImage out(tw + 2 * mx, th + 2 * my);
  for (int32_t y = 0; y < out.height(); ++y)
    for (int32_t x = 0; x < out.width(); ++x) out.set(x, y, {255, 255, 255});
  // Example: a source 3 wide into 2 gives step 1.5, so columns 0 and then 1. A source 2 wide into
  // 4 gives step 0.5, so columns 0, 0, 1, 1.
  const float sx = float(double(src.width()) / tw);
  const float sy = float(double(src.height()) / th);
  float row_pos = 0;
  int32_t row = 0;
  for (int32_t i = 0; i < th; ++i) {
    float col_pos = 0;
    int32_t col = 0;
    for (int32_t j = 0; j < tw; ++j) {
      out.set(j + mx, i + my, src.at(col, row));
      double next = double(col_pos) + sx;
      col = int32_t(next);
      col_pos = float(next);
    }
    double next = double(row_pos) + sy;
    row = int32_t(next);
    row_pos = float(next);
  }
  return out;
}

// Sizes cover enlargement, shrinking and mixed axes, with margins of 0 to 3.
TEST(DoReSizeM0, MatchesReferenceOnRandomSizes) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t sw = 1 + rng() % 90, sh = 1 + rng() % 60;
    const int32_t tw = 1 + rng() % 120, th = 1 + rng() % 80;
    const int32_t mx = rng() % 4, my = rng() % 4;
    TestImage src = TestImage::Random(sw, sh, trial);
    TestImage got = M0(src, tw, th, mx, my);
    TestImage want = ReferenceM0(src, tw, th, mx, my);
    ASSERT_EQ(testing::Compare(got, want).over, 0)
        << sw << "x" << sh << " -> " << tw << "x" << th << " margins " << mx << "," << my;
  }
}

// A step of exactly 1 visits every source pixel once.
TEST(DoReSizeM0, EqualSizeIsAnExactCopy) {
  TestImage src = TestImage::Random(37, 21, 3);
  TestImage out = M0(src, 37, 21);
  EXPECT_EQ(testing::Compare(out, src).over, 0);
}

// Which source column each output column shows, for a one-row picture.
std::vector<int> ColumnsShown(int32_t sw, int32_t tw) {
  TestImage src(sw, 1);
  for (int32_t x = 0; x < sw; ++x) src.set(x, 0, {uint8_t(x), 0, 0});
  TestImage out = M0(src, tw, 1);
  std::vector<int> cols;
  for (int32_t x = 0; x < tw; ++x) cols.push_back(out.at(x, 0).b);
  return cols;
}

// Rows are counted from the bottom: four rows into two steps by 2, giving rows 0 and 2.
TEST(DoReSizeM0, SamplesFromTheBottomLeft) {
  EXPECT_EQ(ColumnsShown(2, 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(ColumnsShown(3, 2), (std::vector<int>{0, 1}));
  TestImage tall(1, 4);
  for (int32_t y = 0; y < 4; ++y) tall.set(0, y, {uint8_t(y), 0, 0});
  TestImage out = M0(tall, 1, 2);
  EXPECT_EQ(out.at(0, 0).b, 0);  // the bottom row
  EXPECT_EQ(out.at(0, 1).b, 2);  // the third row from the bottom
}

TEST(DoReSizeM0, WhiteFrame) {
  TestImage src(100, 50);  // black
  TestImage out = M0(src, 100, 50, 10, 5);
  ASSERT_EQ(out.width(), 120);
  ASSERT_EQ(out.height(), 60);
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      bool frame = x < 10 || x >= 110 || y < 5 || y >= 55;
      const Bgr want = frame ? Bgr{255, 255, 255} : Bgr{0, 0, 0};
      ASSERT_EQ(out.at(x, y), want) << x << "," << y;
    }
}

// Canvas widths whose rows need 1, 2 or 3 padding bytes: the padding of every
// row, frame rows included, is 0.
TEST(DoReSizeM0, RowPaddingIsZero) {
  // Canvas widths 7, 6, 3, 3 and 13 use 21, 18, 9, 9 and 39 bytes of a row. That leaves 3, 2, 3, 3
  // and 1 padding bytes.
  const TestImage src = TestImage::Random(7, 5, 3);
  for (const auto& [target_w, margin_x, margin_y] :
       {std::tuple{5, 1, 2}, {4, 1, 1}, {3, 0, 3}, {1, 1, 1}, {9, 2, 0}}) {
    TestImage out = M0(src, target_w, 4, margin_x, margin_y);
    const int32_t used = out.width() * 3;
    // Makes sure each case really has padding to inspect.
    ASSERT_NE(used, out.stride());
    for (int32_t y = 0; y < out.height(); ++y)
      for (int32_t i = used; i < out.stride(); ++i)
        ASSERT_EQ(out.pixels()[size_t(y) * out.stride() + i], 0)
            << "row " << y << " canvas width " << out.width();
  }
}

// Covers zero or negative sizes, a negative margin, a source larger than its 10x10 header, a zero
// source width, a 70000-square canvas and a margin of INT32_MAX. Each must return 0.
TEST(DoReSizeM0, RefusesBadArguments) {
  TestImage src(10, 10);
  void *h, *p;
  for (auto [sw, sh, tw, th, mx, my] : {std::tuple{10, 10, 0, 5, 0, 0},
                                        {10, 10, 5, -1, 0, 0},
                                        {10, 10, 5, 5, -1, 0},
                                        {11, 10, 5, 5, 0, 0},
                                        {10, 11, 5, 5, 0, 0},
                                        {0, 10, 5, 5, 0, 0},
                                        {10, 10, 70000, 70000, 0, 0},
                                        {10, 10, 5, 5, INT32_MAX, 0}})
    EXPECT_EQ(DoReSizeM0(src.header(), src.pixels(), &h, &p, sw, sh, tw, th, mx, my), 0)
        << sw << " " << sh << " " << tw << " " << th << " " << mx << " " << my;
}

// Both axes use the same resolution, so reading X is enough to see it carried over.
TEST(DoReSizeM0, KeepsResolution) {
  TestImage src(8, 8, 3780, 3780);
  TestImage out = M0(src, 3, 3);
  EXPECT_EQ(ReadHeader(out.header()).biXPelsPerMeter, 3780);
}

// ---- DoReSizePV ----

struct View {
  // sx, sy are the source size and vx, vy the scaled view size. ox, oy give the view's origin in
  // scaled pixels. left, bottom, aw and ah give the destination area to draw.
  int32_t sx, sy, vx, vy, ox, oy, left, bottom, aw, ah;
};

const Bgr kBg{7, 8, 9};  // blue, green, red of the background

// DoReSizePV draws into dst in place and returns -1 on success.
void PV(const TestImage& src, TestImage& dst, const View& v, zanto_surface* progress = nullptr) {
  ASSERT_EQ(
      DoReSizePV(src.header(), src.pixels(), dst.header(), dst.pixels(), v.sx, v.sy, v.vx, v.vy,
                 v.ox, v.oy, kBg.r, kBg.g, kBg.b, v.left, v.bottom, v.aw, v.ah, progress, 1, 0),
      -1);
}

// Straight from the rule, with positions below 0 counted as outside.
void ReferencePV(const TestImage& src, TestImage& dst, const View& v) {
  // Destination row y starts sampling at (oy + bottom) * ry, so the area's corner maps to its own
  // scaled position.
  const float rx = float(double(v.sx) / v.vx), ry = float(double(v.sy) / v.vy);
  const int64_t dw = dst.width(), dh = dst.height();
  double row_sum = (double(v.oy) + v.bottom) * ry;
  float row_pos = float(row_sum);
  // Rows stop at the end of the area, at one destination height past bottom, or at the
  // destination's top, whichever comes first.
  for (int64_t y = v.bottom; y < v.bottom + int64_t(v.ah) && y < v.bottom + dh && y < dh; ++y) {
    // Uses floor, not truncation, so a position of -0.5 is source row -1 and lies outside.
    int64_t sy = int64_t(std::floor(row_sum));
    double col_sum = (double(v.ox) + v.left) * rx;
    float col_pos = float(col_sum);
    for (int64_t x = v.left; x < v.left + int64_t(v.aw) && x < v.left + dw && x < dw; ++x) {
      int64_t sx = int64_t(std::floor(col_sum));
      // Area pixels left of or below the destination are stepped over but never written.
      if (x >= 0 && y >= 0) {
        bool inside = sy >= 0 && sy < src.height() && sx >= 0 && sx < src.width();
        dst.set(int32_t(x), int32_t(y), inside ? src.at(int32_t(sx), int32_t(sy)) : kBg);
      }
      col_sum = double(col_pos) + rx;
      col_pos = float(col_sum);
    }
    row_sum = double(row_pos) + ry;
    row_pos = float(row_sum);
  }
}

TEST(DoReSizePV, MatchesReferenceOnRandomViews) {
  std::mt19937 rng(21);
  for (int trial = 0; trial < 400; ++trial) {
    TestImage src = TestImage::Random(1 + rng() % 40, 1 + rng() % 30, trial);
    TestImage dst = TestImage::Random(1 + rng() % 50, 1 + rng() % 40, trial + 1000);
    TestImage want = dst.Clone();
    // Origins may be negative, areas may start outside the destination, and aw or ah may be 0.
    View v{src.width(),
           src.height(),
           1 + int32_t(rng() % 120),
           1 + int32_t(rng() % 90),
           int32_t(rng() % 80) - 40,
           int32_t(rng() % 60) - 30,
           int32_t(rng() % 60) - 10,
           int32_t(rng() % 50) - 10,
           int32_t(rng() % 70),
           int32_t(rng() % 60)};
    PV(src, dst, v);
    ReferencePV(src, want, v);
    ASSERT_EQ(testing::Compare(dst, want).over, 0) << "trial " << trial;
  }
}

TEST(DoReSizePV, NegativeOriginShowsBackgroundFirst) {
  TestImage src = TestImage::Random(30, 4, 2);
  TestImage dst(50, 4);
  // Same size, origin -20: destination columns 0..19 map to source columns -20..-1 and show
  // background, and column 20 shows source column 0.
  PV(src, dst, {30, 4, 30, 4, -20, 0, 0, 0, 50, 4});
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(dst.at(x, 0), kBg) << x;
  EXPECT_EQ(dst.at(20, 0), src.at(0, 0));
  EXPECT_EQ(dst.at(49, 3), src.at(29, 3));
}

TEST(DoReSizePV, ZoomedViewLeftOfThePictureIsBackground) {
  // Twice enlarged, shifted 3 scaled columns left of the picture: the first
  // three destination columns lie before source column 0.
  TestImage src = TestImage::Random(4, 1, 3);
  TestImage dst(8, 1);
  // Step 0.5 from -1.5: columns 0..2 sample at -1.5, -1, -0.5 (background). Columns 3, 4 and 5
  // sample at 0, 0.5 and 1.
  PV(src, dst, {4, 1, 8, 1, -3, 0, 0, 0, 8, 1});
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dst.at(x, 0), kBg) << x;
  EXPECT_EQ(dst.at(3, 0), src.at(0, 0));
  EXPECT_EQ(dst.at(4, 0), src.at(0, 0));
  EXPECT_EQ(dst.at(5, 0), src.at(1, 0));
}

TEST(DoReSizePV, AreaIsCutToTheDestination) {
  TestImage src = TestImage::Random(10, 10, 4);
  TestImage dst(6, 5);
  // A 1000x1000 area is clipped to the 6x5 destination.
  PV(src, dst, {10, 10, 10, 10, 0, 0, 0, 0, 1000, 1000});
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(dst.at(x, y), src.at(x, y));
  // An area starting left of and below the destination writes nothing outside
  // it, and stops one destination size past its own corner.
  TestImage shifted = TestImage::Random(6, 5, 8);
  TestImage before = shifted.Clone();
  // Starting at -3,-2, the area stops at columns below 3 and rows below 3. At scale 1 each written
  // pixel shows the source pixel at the same place.
  PV(src, shifted, {10, 10, 10, 10, 0, 0, -3, -2, 1000, 1000});
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const Bgr want = x < 3 && y < 3 ? src.at(x, y) : before.at(x, y);
      EXPECT_EQ(shifted.at(x, y), want) << x << "," << y;
    }
  // An area outside the destination draws nothing.
  TestImage untouched = TestImage::Random(6, 5, 9);
  TestImage copy = untouched.Clone();
  // left equals the destination width, so no column is drawn.
  PV(src, untouched, {10, 10, 10, 10, 0, 0, 6, 0, 10, 10});
  EXPECT_EQ(testing::Compare(untouched, copy).over, 0);
}

TEST(DoReSizePV, DrawsOnlyTheGivenArea) {
  TestImage src = TestImage::Random(10, 10, 5);
  TestImage dst = TestImage::Random(10, 10, 6);
  TestImage before = dst.Clone();
  // A 4x5 area at 2,3 covers columns 2..5 and rows 3..7.
  PV(src, dst, {10, 10, 10, 10, 0, 0, 2, 3, 4, 5});
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
      EXPECT_EQ(dst.at(x, y), inside ? src.at(x, y) : before.at(x, y)) << x << "," << y;
    }
}

TEST(DoReSizePV, PaintsProgressPerDrawnRow) {
  std::vector<int32_t> fills;
  // Keeps only the right edge of rectangles in the fill colour, one per painted row.
  zanto_surface surface{&fills, [](void* u, int32_t, int32_t, int32_t r, int32_t, uint32_t rgb) {
                          if (rgb == 0xFFFFC0) static_cast<std::vector<int32_t>*>(u)->push_back(r);
                        }};
  TestImage src(4, 4);
  TestImage dst(4, 4);
  PV(src, dst, {4, 4, 4, 4, 0, 0, 0, 0, 4, 4}, &surface);
  // Four rows of a 4-row destination: each row moves the fill's right edge 100 further from 12.
  EXPECT_EQ(fills, (std::vector<int32_t>{12, 112, 212, 312}));
}

}  // namespace
}  // namespace zanto
