// The resizes and resize modes against direct calls of the library with the
// arguments the rules give.
#include <gtest/gtest.h>

#include <random>

#include "batch/custom_filters.h"
#include "batch/resize_dispatch.h"
#include "batch/resize_modes.h"
#include "batch/settings_store.h"
#include "temp_folder.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// Builds a w by h full-colour bitmap and fills every byte of its pixel block, row padding
// included, from a Mersenne Twister seeded with seed. The same seed therefore always gives the
// same picture, so the resize under test and the direct library call read identical input. For
// example, rule 3 with value 64 in the tests below gives seed 364.
DibImage Random(int32_t w, int32_t h, uint32_t seed) {
  DibImage image;
  int32_t stride;
  CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < size_t(stride) * h; ++i) image.pixels()[i] = uint8_t(rng());
  return image;
}

// Width and height must match first. Only then is the whole pixel block compared, stride times
// height bytes of a, padding included.
bool Same(const DibImage& a, const DibImage& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), size_t(a.stride()) * a.height()) == 0;
}

using Resampler = int32_t (*)(const void*, const void*, void**, void**, int32_t, int32_t, int32_t,
                              int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, zanto_surface*, int32_t, int32_t);

// Runs one library resampler with no progress surface and zero for its last two arguments. Callers
// pass, in order, the source size, the scaled size, the canvas size, the offsets and the margin
// colour. Any return other than -1 is recorded as a test failure, but the output image is still
// returned.
DibImage Call(Resampler f, const DibImage& src, int32_t mx, int32_t my, int32_t ax, int32_t ay,
              int32_t xf, int32_t yf, int32_t xo, int32_t yo, Rgb c) {
  DibImage out;
  EXPECT_EQ(f(src.header(), src.pixels(), out.header_slot(), out.pixels_slot(), mx, my, ax, ay, xf,
              yf, xo, yo, c.red, c.green, c.blue, nullptr, 0, 0),
            -1);
  return out;
}

// One resize request: a size rule and its two values, the source picture's width and height, and
// the answer given when the picture is smaller than the target.
struct Case {
  int rule;
  int32_t v1, v2, w, h;
  SmallChoice small;
};

// The trailing comments say what each case does to the two axes. Together they give the dispatch
// tests below shrinkage, growth, mixed growth per axis, added margins, cutting, a canvas around
// the picture and an unchanged size.
const Case kCases[] = {
    {3, 64, 0, 200, 150, SmallChoice::Enlarge},    // both shrink
    {7, 90, 40, 60, 50, SmallChoice::Enlarge},     // width grows, height shrinks
    {7, 30, 80, 60, 50, SmallChoice::Enlarge},     // width shrinks, height grows
    {1, 120, 0, 60, 45, SmallChoice::Enlarge},     // both grow
    {1, 120, 0, 60, 45, SmallChoice::AddMargins},  // margins
    {10, 50, 50, 120, 80, SmallChoice::Enlarge},   // cut
    {6, 100, 60, 90, 90, SmallChoice::Enlarge},    // canvas with margins
    {7, 60, 50, 60, 50, SmallChoice::Enlarge},     // same size
};

// Lets GetAtoSize work out the sizes for a case, answering its small-picture callback with the
// case's choice. The test fails unless the outcome is Go.
Sizes SizesOf(const Case& c) {
  Sizes s;
  EXPECT_EQ(GetAtoSize(
                c.rule, c.v1, c.v2, c.w, c.h, 0, [&](const Sizes&) { return c.small; }, s),
            SizeOutcome::Go);
  return s;
}

TEST(Dispatch, MediumQualityIsTheDirectCall) {
  const Rgb margin{10, 20, 30};
  for (const Case& c : kCases) {
    const DibImage src = Random(c.w, c.h, uint32_t(c.rule * 100 + c.v1));
    const Sizes s = SizesOf(c);
    DibImage got;
    ASSERT_TRUE(MediumQualityResize(src, s, margin, {}, got));
    DibImage want;
    // Growth on either axis goes through DoReSizePV into a canvas created beforehand. Pure
    // shrinkage or an unchanged size goes through DoZantoM1a, which allocates its own output.
    if (s.source_w < s.scaled_w || s.source_h < s.scaled_h) {
      int32_t stride;
      CreateFullColorBitmap(want.header_slot(), want.pixels_slot(), s.canvas_w, s.canvas_h, &stride,
                            nullptr);
      // DoReSizePV takes the offsets negated and the margin as three separate channels. The 10,
      // 20, 30 here must therefore match the margin set above.
      DoReSizePV(src.header(), src.pixels(), want.header(), want.pixels(), s.source_w, s.source_h,
                 s.scaled_w, s.scaled_h, -s.offset_x, -s.offset_y, 10, 20, 30, 0, 0, s.canvas_w,
                 s.canvas_h, nullptr, 0, 0);
    } else {
      want = Call(DoZantoM1a, src, s.source_w, s.source_h, s.scaled_w, s.scaled_h, s.canvas_w,
                  s.canvas_h, s.offset_x, s.offset_y, margin);
    }
    EXPECT_TRUE(Same(got, want)) << "rule " << c.rule << " " << c.v1 << "x" << c.v2;
  }
}

TEST(Dispatch, HighQualityIsTheDirectCallOrTheTwoPasses) {
  const Rgb margin{200, 100, 0};
  for (const Case& c : kCases) {
    const DibImage src = Random(c.w, c.h, uint32_t(c.rule * 7 + c.v2));
    const Sizes s = SizesOf(c);
    DibImage got;
    ASSERT_TRUE(HighQualityResize(src, s, margin, {}, got));
    const int32_t mx = s.source_w, my = s.source_h, ax = s.scaled_w, ay = s.scaled_h;
    DibImage want;
    // With no axis growing, one DoZantoM2b call does everything. With both axes growing, or one
    // growing and one unchanged, the final branch uses one DoKakuM2a call. A mixed case takes two
    // passes.
    if (mx >= ax && my >= ay) {
      want = Call(DoZantoM2b, src, mx, my, ax, ay, s.canvas_w, s.canvas_h, s.offset_x, s.offset_y,
                  margin);
    } else if (ax < mx) {
      DibImage first = Call(DoZantoM2b, src, mx, my, ax, my, s.canvas_w, my, s.offset_x, 0, margin);
      want = Call(DoKakuM2a, first, s.canvas_w, my, s.canvas_w, ay, s.canvas_w, s.canvas_h, 0,
                  s.offset_y, margin);
    } else if (ay < my) {
      DibImage first = Call(DoZantoM2b, src, mx, my, mx, ay, mx, s.canvas_h, 0, s.offset_y, margin);
      want = Call(DoKakuM2a, first, mx, s.canvas_h, ax, s.canvas_h, s.canvas_w, s.canvas_h,
                  s.offset_x, 0, margin);
    } else {
      want = Call(DoKakuM2a, src, mx, my, ax, ay, s.canvas_w, s.canvas_h, s.offset_x, s.offset_y,
                  margin);
    }
    EXPECT_TRUE(Same(got, want)) << "rule " << c.rule << " " << c.v1 << "x" << c.v2;
  }
}

TEST(Dispatch, TwoPassProgressSharesTheBand) {
  std::vector<std::pair<int32_t, int32_t>> bands;  // (filled right edge, row) per call
  // The callback gets the user pointer first. Only fills in the single colour tested are recorded,
  // and each stores the drawn right edge r.
  zanto_surface surface{
      &bands, [](void* u, int32_t, int32_t, int32_t r, int32_t, uint32_t rgb) {
        if (rgb == 0xFFFFC0)
          static_cast<std::vector<std::pair<int32_t, int32_t>>*>(u)->push_back({r, 0});
      }};
  const DibImage src = Random(60, 50, 3);
  // This is the case commented as widening while the height shrinks, so HighQualityResize takes
  // the two-pass route.
  const Sizes s = SizesOf(kCases[1]);
  DibImage got;
  ASSERT_TRUE(HighQualityResize(src, s, {}, {&surface, false}, got));
  ASSERT_FALSE(bands.empty());
  // Two stages: the first pass fills the first half, the second the second.
  EXPECT_LE(bands.front().first, 12 + 200);
  // A last edge at or past the midpoint shows the second pass continuing the band where the first
  // stopped, rather than starting its own band from zero.
  EXPECT_GE(bands.back().first, 12 + 200);
  EXPECT_LE(bands.back().first, 12 + 400);
}

// Members are initialised in declaration order, so dir exists before store opens its file, and
// store exists before context and modes use it. modes is listed once at construction, so a test
// that writes a filter must list again.
class ModeTest : public ::testing::Test {
 protected:
  testing::TempFolder dir;
  SettingsStore store{dir.file("s.ini")};
  FilterSlots slots;
  FilterKernel kernel;
  ResizeModeContext context{&store, &slots, &kernel, {255, 255, 255}, nullptr};
  QStringList modes = ResizeModeList(store);
};

// Runs the library filter directly on an already resized picture. It passes the kernel's 25
// weights, its divisor, the strength, the threshold and the colour offsets, and sets the flag
// argument to 1 exactly when InnerRingIsZero(k) holds. The result is what a mode's filter step is
// expected to produce.
DibImage Filtered(const DibImage& image, const FilterKernel& k, int32_t mode, int32_t strength,
                  int32_t threshold, int32_t r = 0, int32_t g = 0, int32_t b = 0) {
  DibImage out;
  EXPECT_EQ(ApplyFilter(image.header(), image.pixels(), mode, k.k.data(), k.divisor, strength,
                        threshold, r, g, b, image.width(), image.height(), out.header_slot(),
                        out.pixels_slot(), InnerRingIsZero(k) ? 1 : 0, nullptr, 0, 0),
            -1);
  return out;
}

TEST_F(ModeTest, BuiltInModesAreTheResizeThenTheirFilter) {
  const DibImage src = Random(200, 150, 11);
  const Sizes s = SizesOf(kCases[0]);
  // For each built-in mode from 2 to 4: its kernel text, its filter mode, and for filter mode 1
  // the base strength and correction given to StrengthCorrection. Filter mode 0 runs at a fixed
  // strength of 100.
  struct Expect {
    int mode;
    const char* kernel;
    int32_t filter_mode, base, correction, threshold;
  } table[] = {
      {2, "{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 213 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", 1, 50, 40,
       10},
      {3, "{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", 1, 90, 50,
       10},
      {4, "{{ 0 0 0 0 0}}{{ 0-1-1-1 0}}{{ 0-114-1 0}}{{ 0-1-1-1 0}}{{ 0 0 0 0 0}}////", 0, 0, 0, 6},
  };
  for (const Expect& e : table) {
    DibImage got;
    ASSERT_EQ(ApplyResizeMode(context, e.mode, modes, s, src, got), kModeDone);
    DibImage resized;
    // The expected picture uses the high-quality resize with the same white margin as context, so
    // any difference comes from the filter step.
    ASSERT_TRUE(HighQualityResize(src, s, {255, 255, 255}, {}, resized));
    FilterKernel k;
    ASSERT_TRUE(ParseKernelText(e.kernel, k));
    const int32_t strength = e.filter_mode == 1
                                 ? 100 + StrengthCorrection(e.base, e.correction, s.source_w,
                                                            s.source_h, s.scaled_w, s.scaled_h)
                                 : 100;
    EXPECT_TRUE(Same(got, Filtered(resized, k, e.filter_mode, strength, e.threshold))) << e.mode;
    // Each successful built-in mode is stored under ModeNo.
    EXPECT_EQ(store.Get("QVT", "ModeNo", ""), QString::number(e.mode));
  }
  DibImage medium;
  // Mode 0 is the plain medium-quality resize, with no filter after it.
  ASSERT_EQ(ApplyResizeMode(context, 0, modes, s, src, medium), kModeDone);
  DibImage want;
  ASSERT_TRUE(MediumQualityResize(src, s, {255, 255, 255}, {}, want));
  EXPECT_TRUE(Same(medium, want));
}

TEST_F(ModeTest, CustomFiltersAndTheWorkingFilter) {
  CustomFilterRecord r = CustomFilterRecord::Defaults();
  // Family 0 makes the filter resize with medium quality. The own-divisor flag with divisor 30
  // overrides the divisor, and a red offset of 7 is set.
  r.f[CustomFilterRecord::kFamily] = 0;  // medium quality
  r.f[CustomFilterRecord::kThreshold] = 0;
  r.f[CustomFilterRecord::kOwnDivisor] = 1;
  r.f[CustomFilterRecord::kDivisor] = 30;
  r.f[CustomFilterRecord::kRedOffset] = 7;
  WriteCustomFilter(store, "mine", FieldsOf(r));
  modes = ResizeModeList(store);
  // Five built-ins, then the new filter at index 5, then the working filter last.
  ASSERT_EQ(modes.size(), 7);
  const DibImage src = Random(200, 150, 12);
  const Sizes s = SizesOf(kCases[0]);
  DibImage got;
  ASSERT_EQ(ApplyResizeMode(context, 5, modes, s, src, got), kModeDone);
  DibImage resized;
  ASSERT_TRUE(MediumQualityResize(src, s, {255, 255, 255}, {}, resized));
  FilterKernel k;
  // The expected kernel is the record's 25 fields from index 5 on, with divisor 30. The strength
  // comes from the defaults' base 100 and correction 50 over the 200 by 150 source. The red offset
  // 7 goes in as the filter's red value, and the threshold is 0 as set above.
  for (int i = 0; i < 25; ++i) k.k[size_t(i)] = r.f[size_t(5 + i)];
  k.divisor = 30;
  const int32_t strength = 100 + StrengthCorrection(100, 50, 200, 150, s.scaled_w, s.scaled_h);
  EXPECT_TRUE(Same(got, Filtered(resized, k, 1, strength, 0, 7, 0, 0)));
  EXPECT_EQ(store.Get("QVT", "ModeNo", ""), "5");

  // The last entry is the working filter; it is never remembered.
  store.Set("QVT", "ModeNo", "3");
  ASSERT_EQ(ApplyResizeMode(context, 6, modes, s, src, got), kModeDone);
  EXPECT_EQ(store.Get("QVT", "ModeNo", ""), "3");

  // A filter that went missing: nothing is resized.
  DeleteCustomFilter(store, "mine");
  DibImage none;
  // modes still lists the deleted name, so loading it fails. The call then returns
  // kModeFilterMissing and leaves the output empty.
  EXPECT_EQ(ApplyResizeMode(context, 5, modes, s, src, none), kModeFilterMissing);
  EXPECT_FALSE(none);
}

TEST_F(ModeTest, ZeroCanvasBecomesTheImageSize) {
  const DibImage src = Random(200, 150, 13);
  Sizes s = SizesOf(kCases[0]);
  // ApplyResizeMode must replace a zero canvas with the scaled size, so the output comes out
  // exactly scaled_w by scaled_h.
  s.canvas_w = s.canvas_h = 0;
  DibImage got;
  ASSERT_EQ(ApplyResizeMode(context, 1, modes, s, src, got), kModeDone);
  EXPECT_EQ(got.width(), s.scaled_w);
  EXPECT_EQ(got.height(), s.scaled_h);
  // An index of 99, past every entry, ends in kModeResizeFailed.
  EXPECT_EQ(ApplyResizeMode(context, 99, modes, s, src, got), kModeResizeFailed);
}

}  // namespace
}  // namespace kelmarin
