/*
 * Tests creation of blank 24-bit pictures, mapping of OS version records to version codes,
 * progress band painting, and narrow and wide text and path conversion. Created pictures are
 * checked for padded stride, zeroed pixels, header fields, resolution copied from a template, and
 * refusal of bad sizes. Text conversions return allocated blocks whose sizes are checked with
 * BlockSize, and every block is released with BlockFree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dib.h"
#include "platform/system.h"
#include "test_image.h"

namespace zanto {
namespace {

using testing::TestImage;

struct StrideCase {
  int32_t width;
  int32_t stride;
};

class CreateStride : public ::testing::TestWithParam<StrideCase> {};

// Each row is width × 3 bytes rounded up to a multiple of 4: width 5 gives 15, then 16; width 7
// gives 21, then 24.
TEST_P(CreateStride, GivesPaddedStrideAndBlackPixels) {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = -1;
  ASSERT_EQ(CreateFullColorBitmap(&header, &pixels, GetParam().width, 3, &stride, nullptr), -1);
  TestImage image = TestImage::Adopt(header, pixels);
  EXPECT_EQ(stride, GetParam().stride);
  EXPECT_EQ(BlockSize(pixels), size_t(stride) * 3);
  EXPECT_EQ(BlockSize(header), 44u);
  // Every byte is zero, row padding included.
  for (size_t i = 0; i < BlockSize(pixels); ++i) ASSERT_EQ(image.pixels()[i], 0);
  BitmapInfoHeader h = ReadHeader(header);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, GetParam().width);
  EXPECT_EQ(h.biHeight, 3);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biYPelsPerMeter, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, CreateStride,
                         ::testing::Values(StrideCase{1, 4}, StrideCase{4, 12}, StrideCase{5, 16},
                                           StrideCase{3, 12}, StrideCase{7, 24}));

TEST(CreateFullColorBitmap, CopiesTemplateResolution) {
  TestImage tmpl(1, 1, 2835, 3780);
  void* header;
  void* pixels;
  int32_t stride;
  ASSERT_EQ(CreateFullColorBitmap(&header, &pixels, 2, 2, &stride, tmpl.header()), -1);
  TestImage image = TestImage::Adopt(header, pixels);
  EXPECT_EQ(ReadHeader(header).biXPelsPerMeter, 2835);
  EXPECT_EQ(ReadHeader(header).biYPelsPerMeter, 3780);
}

TEST(CreateFullColorBitmap, RefusesDegenerateAndOverflowingSizes) {
  // Both pointers start as a non-null sentinel; only the return code is checked.
  void* header = reinterpret_cast<void*>(1);
  void* pixels = header;
  int32_t stride;
  for (auto [w, h] :
       {std::pair{0, 5}, {5, 0}, {-1, 5}, {65536, 65536}, {INT32_MAX, 1}, {1, INT32_MAX}}) {
    EXPECT_EQ(CreateFullColorBitmap(&header, &pixels, w, h, &stride, nullptr), 0) << w << "x" << h;
  }
}

TEST(GetWinVer, AnswersAsCurrentNtFamily) { EXPECT_GE(GetWinVer(), 6); }

// A record whose first field is false gives -1. Platform 1 gives 1 for 4.0, 2 for minors 10 and
// 90, and 0 for major 5. Platform 2 gives 5 for 5.1 and 6 for 6.1. Platform 3 gives 0.
TEST(GetWinVer, VersionTable) {
  struct Case {
    platform::OsVersion v;
    int32_t expected;
  };
  for (const Case& c : {Case{{false, 2, 5, 1}, -1}, Case{{true, 1, 4, 0}, 1},  // 95
                        Case{{true, 1, 4, 10}, 2}, Case{{true, 1, 4, 90}, 2},  // 98, Me
                        Case{{true, 1, 5, 0}, 0}, Case{{true, 2, 5, 1}, 5},    // XP
                        Case{{true, 2, 6, 1}, 6}, Case{{true, 3, 10, 0}, 0}})
    EXPECT_EQ(WinVerOf(c.v), c.expected) << c.v.platform << " " << c.v.major << "." << c.v.minor;
}

TEST(Progress, BandProportions) {
  struct Rect {
    int32_t l, t, r, b;
    uint32_t rgb;
  };
  std::vector<Rect> rects;
  // Each callback call records one rectangle and its colour, in call order.
  zanto_surface surface{&rects,
                        [](void* u, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t rgb) {
                          static_cast<std::vector<Rect>*>(u)->push_back({l, t, r, b, rgb});
                        }};
  // Half of a two-stage run that started at 50: the second half of the band.
  PaintProgress(&surface, 2, 50, 50, 100);
  ASSERT_EQ(rects.size(), 2u);
  // Two rectangles are painted: a 0xFFFFC0 one whose right edge is 312, then a 0x800000 one from
  // 313 to 411.
  EXPECT_EQ(rects[0].r, 12 + 100 + 200);
  EXPECT_EQ(rects[0].rgb, 0xFFFFC0u);
  EXPECT_EQ(rects[1].l, 13 + 300);
  EXPECT_EQ(rects[1].r, 411);
  EXPECT_EQ(rects[1].rgb, 0x800000u);
  rects.clear();
  // A null surface paints nothing.
  PaintProgress(nullptr, 1, 0, 1, 2);
  PaintProgress(&surface, 1, 0, 1, 0);  // no rows: nothing to show, no division
  EXPECT_TRUE(rects.empty());
}

// ---- text conversions ----

std::u16string Wide(const void* block) { return reinterpret_cast<const char16_t*>(block); }

// Converting an empty narrow string gives a 2-byte block holding one zero unit.
TEST(TextConversion, EmptyNarrowGivesOneZeroUnit) {
  void* w = StrConvAtoW("", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(BlockSize(w), 2u);
  EXPECT_EQ(static_cast<uint16_t*>(w)[0], 0);
  BlockFree(w);
}

TEST(TextConversion, RoundTripsJapaneseAndAstral) {
  // UTF-8 Japanese text and a character outside the basic plane, which takes a surrogate pair in
  // wide form.
  const char* text = "ケルマリン 連続縮小 😀";
  void* w = StrConvAtoW(text, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Wide(w), u"ケルマリン 連続縮小 😀");
  void* n = StrConvWtoA(static_cast<uint16_t*>(w), 0);
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(static_cast<char*>(n), text);
  BlockFree(w);
  BlockFree(n);
}

// The count is the limit in units, terminator included. "abc" needs 4, so 3 fails, and 10 gives a
// 10-unit, 20-byte block. u"日本" needs 3 + 3 + 1 = 7 narrow bytes, so 6 fails. Null input gives
// null.
TEST(TextConversion, CountTooSmallFails) {
  EXPECT_EQ(StrConvAtoW("abc", 3), nullptr);  // no room for the terminator
  void* w = StrConvAtoW("abc", 10);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(BlockSize(w), 20u);
  BlockFree(w);
  EXPECT_EQ(StrConvWtoA(reinterpret_cast<const uint16_t*>(u"日本"), 6), nullptr);
  EXPECT_EQ(StrConvAtoW(nullptr, 0), nullptr);
}

// The invalid byte 0xFF and the truncated sequence at the end each become one U+FFFD.
TEST(TextConversion, MalformedNarrowBecomesReplacement) {
  void* w = StrConvAtoW(
      "a\xff"
      "b\xe3\x81",
      0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Wide(w), u"a\uFFFDb\uFFFD");
  BlockFree(w);
}

// The whole 12-byte list is converted, embedded NULs included, giving 12 units in 24 bytes.
TEST(TextConversion, FilterListKeepsEmbeddedNuls) {
  const char list[] = "JPEG\0*.jpg\0";  // with the array's own NUL: 12 bytes
  static_assert(sizeof list == 12);
  void* w = StrConvAtoW_Filter(list);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(BlockSize(w), 24u);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(w), 12), std::u16string(u"JPEG\0*.jpg\0\0", 12));
  BlockFree(w);
}

TEST(TextConversion, LongPathPrefix) {
  // The wide path gets a four-unit long-path prefix in a block of 16388 units. Converting back
  // drops the prefix, and CutLongPathMark returns the pointer just past it.
  void* w = ConvPathNameAtoW("/home/ユーザー/a.jpg");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(BlockSize(w), 16388u * 2);
  EXPECT_EQ(Wide(w), u"\\\\?\\/home/ユーザー/a.jpg");
  void* n = ConvPathNameWtoA(static_cast<uint16_t*>(w));
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(static_cast<char*>(n), "/home/ユーザー/a.jpg");
  auto* cut = CutLongPathMark(static_cast<uint16_t*>(w));
  EXPECT_EQ(cut, static_cast<uint16_t*>(w) + 4);
  BlockFree(w);
  BlockFree(n);

  const char16_t* unc = u"\\\\server\\share";
  auto* u = reinterpret_cast<const uint16_t*>(unc);
  // A path without the prefix comes back unchanged.
  EXPECT_EQ(CutLongPathMark(u), u);

  // A path of 32768 characters is refused.
  std::string too_long(32768, 'a');
  EXPECT_EQ(ConvPathNameAtoW(too_long.c_str()), nullptr);
}

}  // namespace
}  // namespace zanto
