// What every rectangle operation shares: it reads only the source copy,
// writes only the rectangle of the destination, and refuses rectangles it
// cannot take without writing anything.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

using RegionOp = std::function<int32_t(const TestImage& src, TestImage& dst, const Area& a)>;

// One operation under test, wrapped so every call passes the same source, destination and
// rectangle.
struct RegionCase {
  const char* name;
  RegionOp op;
  bool cuts;                    // cut at the right and top rather than refused
  bool degenerate_one = false;  // answers 1 for a picture 1 pixel wide or high
};

// Lets gtest print a parameter by its name instead of by its bytes.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// A 5×5 weight layout with negative entries, shared by both filter cases.
const std::array<int32_t, 25> kKernel{1, 2, 3, 2,  1, 2,  -4, 6, -4, 2, 3, 6, 20,
                                      6, 3, 2, -4, 6, -4, 2,  1, 2,  3, 2, 1};
// A 5×5 mask of 25 entries whose four corners are 0.
const std::array<int32_t, 25> kMask{0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0};

// Each entry calls one operation with fixed settings, and only the rectangle varies; the first
// seven cut rectangles that run past the right or top, the last two refuse them, and only the
// rotation answers 1 for a picture one pixel thin.
std::vector<RegionCase> Cases() {
  return {
      {"RotateBitsFree",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return RotateBitsFree(s.header(), s.pixels(), 12345, 0, 10, 20, 30, a.x, a.y, a.w, a.h,
                               d.header(), d.pixels(), nullptr, 1, 0);
       },
       true, true},
      {"DrawTrimBox",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return DrawTrimBox(s.header(), s.pixels(), 1, 1, 5, 4, a.x, a.y, a.w, a.h, d.pixels());
       },
       true},
      {"ApplyFilterEx 5x5",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return ApplyFilterEx(s.header(), s.pixels(), 1, kKernel.data(), 40, 150, 3, 1, 2, 3, a.x,
                              a.y, a.w, a.h, d.pixels(), 0, 1, nullptr, 1, 0);
       },
       true},
      {"ApplyFilterEx 9x9",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return ApplyFilterEx(s.header(), s.pixels(), 0, kKernel.data(), 99, 100, 0, 0, 0, 0, a.x,
                              a.y, a.w, a.h, d.pixels(), 2, 2, nullptr, 1, 0);
       },
       true},
      {"NoiseCut",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return NoiseCut(s.header(), s.pixels(), kMask.data(), a.x, a.y, a.w, a.h, d.pixels(), 0,
                         nullptr, 1, 0);
       },
       true},
      {"MosaicBitmap",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return MosaicBitmap(s.header(), s.pixels(), 3, a.x, a.y, a.w, a.h, d.pixels(), nullptr, 1,
                             0);
       },
       true},
      {"ColInvBitmap",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return ColInvBitmap(s.header(), s.pixels(), a.x, a.y, a.w, a.h, d.pixels(), nullptr, 1, 0);
       },
       true},
      {"LevelChangeBMP_Clip",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return LevelChangeBMP_Clip(s.header(), s.pixels(), 10, 100, 240, 0, 90, 200, 20, 127, 255,
                                    a.x, a.y, a.w, a.h, d.pixels());
       },
       false},
      {"ColorCtlClip",
       [](const TestImage& s, TestImage& d, const Area& a) {
         return ColorCtlClip(s.header(), s.pixels(), 10, -20, 30, 150, 80, 100, a.x, a.y, a.w, a.h,
                             d.pixels(), nullptr, 1, 0);
       },
       false},
  };
}

class Region : public ::testing::TestWithParam<RegionCase> {};

TEST_P(Region, ReadsOnlyTheSourceAndWritesOnlyTheRectangle) {
  std::mt19937 rng(71);
  // Sixty random sizes and rectangles per operation, drawn from a fixed seed so that failures
  // repeat.
  for (int i = 0; i < 60; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    const TestImage src = TestImage::Random(w, h, rng());
    const TestImage src_copy = src.Clone();
    // The two destinations start with different random contents; results inside the rectangle must
    // agree, so nothing written there may depend on what the destination held.
    TestImage live1 = TestImage::Random(w, h, rng()), live2 = TestImage::Random(w, h, rng());
    const TestImage before1 = live1.Clone(), before2 = live2.Clone();
    const Area a = RandomArea(rng, w, h, GetParam().cuts);
    // For a one-pixel-thin picture the rotation answers 1 and must write nothing, so the whole
    // destination is compared with its earlier state.
    const bool thin = GetParam().degenerate_one && (w < 2 || h < 2);
    ASSERT_EQ(GetParam().op(src, live1, a), thin ? 1 : -1);
    ASSERT_EQ(GetParam().op(src, live2, a), thin ? 1 : -1);
    ASSERT_EQ(Compare(src, src_copy).over, 0) << "the source copy changed";
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (InArea(a, x, y) && !thin) {
          // Whatever the live picture held, the result is the same.
          ASSERT_EQ(live1.at(x, y), live2.at(x, y)) << x << "," << y;
        } else {
          ASSERT_EQ(live1.at(x, y), before1.at(x, y)) << x << "," << y;
        }
      }
    // A preview is undone by copying the source back.
    std::memcpy(live1.pixels(), src.pixels(), src.bytes());
    EXPECT_EQ(Compare(live1, src).over, 0);
  }
}

TEST_P(Region, RefusesRectanglesItCannotTakeWithoutWriting) {
  const TestImage src = TestImage::Random(9, 7, 1);
  TestImage live = TestImage::Random(9, 7, 2);
  const TestImage before = live.Clone();
  // Rectangles starting left of or below the picture, with zero or negative size, starting exactly
  // at the right or top edge, or starting at INT32_MAX, where adding the width passes the int32_t
  // range.
  std::vector<Area> bad{{-1, 0, 3, 3}, {0, -1, 3, 3}, {0, 0, 0, 3},  {0, 0, 3, 0},
                        {9, 0, 1, 1},  {0, 7, 1, 1},  {0, 0, -5, 3}, {INT32_MAX, 0, 1, 1}};
  // Operations that do not cut also refuse rectangles running one pixel past the right, past the
  // top, or past the corner.
  if (!GetParam().cuts) bad.insert(bad.end(), {{0, 0, 10, 7}, {0, 0, 9, 8}, {8, 6, 2, 1}});
  for (const Area& a : bad)
    EXPECT_EQ(GetParam().op(src, live, a), 0) << a.x << "," << a.y << " " << a.w << "x" << a.h;
  EXPECT_EQ(Compare(live, before).over, 0);
  if (GetParam().cuts) {
    // Past the right and the top is cut, even far past.
    EXPECT_EQ(GetParam().op(src, live, {3, 2, INT32_MAX, INT32_MAX}), -1);
  }
}

// Parameter names may hold only letters, digits and underscores, so spaces become '_'; the cast
// keeps a negative char from reaching isalnum.
INSTANTIATE_TEST_SUITE_P(Operations, Region, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// These window operations answer 0 when destination and source are the same buffer.
TEST(Region, WindowOperationsRefuseToWorkInPlace) {
  TestImage img = TestImage::Random(6, 6, 3);
  EXPECT_EQ(ApplyFilterEx(img.header(), img.pixels(), 0, kKernel.data(), 1, 100, 0, 0, 0, 0, 0, 0,
                          6, 6, img.pixels(), 0, 1, nullptr, 1, 0),
            0);
  EXPECT_EQ(NoiseCut(img.header(), img.pixels(), kMask.data(), 0, 0, 6, 6, img.pixels(), 0, nullptr,
                     1, 0),
            0);
  EXPECT_EQ(DrawTrimBox(img.header(), img.pixels(), 0, 0, 3, 3, 0, 0, 6, 6, img.pixels()), 0);
}

TEST(Region, BadHeadersAreRefused) {
  TestImage img = TestImage::Random(6, 6, 3), dst(6, 6);
  uint8_t header[40];
  std::memcpy(header, img.header(), 40);
  header[14] = 32;  // 32 bits a pixel
  EXPECT_EQ(ColInvBitmap(header, img.pixels(), 0, 0, 6, 6, dst.pixels(), nullptr, 1, 0), 0);
  std::memcpy(header, img.header(), 40);
  // Width and height of 2^30 each, stored at offsets 4 and 8, describe a picture of 2^60 pixels,
  // and the call must refuse it.
  const int32_t huge = 1 << 30;
  std::memcpy(header + 4, &huge, 4);
  std::memcpy(header + 8, &huge, 4);
  EXPECT_EQ(ColInvBitmap(header, img.pixels(), 0, 0, 6, 6, dst.pixels(), nullptr, 1, 0), 0);
  EXPECT_EQ(ColInvBitmap(nullptr, img.pixels(), 0, 0, 6, 6, dst.pixels(), nullptr, 1, 0), 0);
}

}  // namespace
}  // namespace zanto::testing
