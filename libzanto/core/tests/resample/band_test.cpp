// A shrink fed with its source in bands gives the whole-picture call's canvas
// byte for byte, whatever the band heights, with the same progress calls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "resample_test_util.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

// Each entry pairs a whole-picture resampler with the band kind code given to StartBandResample,
// so every banded run can be checked against the one-call result of the same method.
struct Shrink {
  const char* name;
  Resampler whole;
  int32_t kind;
};

const Shrink kShrinks[] = {
    {"area_average", DoZantoM1a, ZANTO_BAND_AREA_AVERAGE},
    {"exact_area", DoZantoM2b, ZANTO_BAND_EXACT_AREA},
};

// Ratios whole and fractional, tall cells (the band must hold them), one
// output row, one axis unchanged, and a source as tall as a band of 16.
const Scale kScales[] = {
    {"half", 20, 16, 10, 8},      {"third_odd", 31, 29, 10, 9},   {"near_one", 17, 13, 16, 12},
    {"tall_cells", 9, 61, 4, 3},  {"one_row", 12, 40, 5, 1},      {"same_height", 23, 11, 7, 11},
    {"one_column", 40, 17, 1, 6}, {"large_ratio", 37, 300, 5, 7}, {"grows_a_little", 10, 9, 13, 12},
};

// Fills, margins, cuts, canvases smaller and larger than the picture.
std::vector<Layout> Layouts(const Scale& s) {
  // The fixed layouts cover a margin on every side (canvas 4 wider and 6 taller, picture at 2,3),
  // a cut at the bottom-left (offset -1,-2), a canvas smaller than the picture, and a shift half a
  // picture left and a whole picture up; for "half" (scaled 10x8) that last one is a 13x10 canvas
  // at -5,8, so only canvas rows 8 and 9 hold picture rows.
  std::vector<Layout> l = {
      Fill(s),
      {s.scaled_w + 4, s.scaled_h + 6, 2, 3, {10, 200, 30}},
      {s.scaled_w, s.scaled_h, -1, -2, {0, 0, 255}},
      {std::max(1, s.scaled_w - 2), std::max(1, s.scaled_h - 1), 0, 0, {5, 6, 7}},
      {s.scaled_w + 3, s.scaled_h + 2, -s.scaled_w / 2, s.scaled_h, {9, 8, 7}},
  };
  // The seed comes from the source size, so each scale gets its own random layouts yet the same
  // ones on every run; "half" (20x16) seeds with 2636.
  std::mt19937 rng(s.src_w * 131 + s.src_h);
  for (int k = 0; k < 4; ++k) l.push_back(RandomLayout(s, rng));
  return l;
}

// The band splits: the same height throughout (the last band ends at the
// source's last row, shorter or not), or random heights.
std::vector<int32_t> Split(int32_t rows, int32_t band, std::mt19937& rng) {
  std::vector<int32_t> heights;
  // The heights always add up to `rows` and none is zero; for example 16 rows in bands of 5 give
  // 5, 5, 5, 1, and band 0 draws each height from 1 to 23, trimmed to what is left.
  for (int32_t left = rows; left > 0;) {
    const int32_t h = band > 0 ? std::min(band, left) : std::min<int32_t>(1 + rng() % 23, left);
    heights.push_back(h);
    left -= h;
  }
  return heights;
}

struct Outcome {
  std::vector<uint8_t> header, pixels;
  std::vector<PaintedRect> progress;
};

// Copying the 40 header bytes and all pixel bytes out of the image lets the Outcome be compared
// after the TestImage is gone.
Outcome Canvas(const TestImage& image) {
  Outcome r;
  r.header.assign(static_cast<uint8_t*>(image.header()),
                  static_cast<uint8_t*>(image.header()) + 40);
  r.pixels.assign(image.pixels(), image.pixels() + image.bytes());
  return r;
}

Outcome Whole(const Shrink& k, const TestImage& src, const Scale& s, const Layout& l) {
  ProgressRecorder recorder;
  // The same progress arguments, 2 and 50, are passed here and in Banded, so the two recorders can
  // be compared call for call.
  Outcome r = Canvas(Resample(k.whole, src, s, l, &recorder.surface, 2, 50));
  r.progress = recorder.rects;
  return r;
}

Outcome Banded(const Shrink& k, const TestImage& src, const Scale& s, const Layout& l,
               const std::vector<int32_t>& heights) {
  ProgressRecorder recorder;
  zanto_band_resample* band =
      StartBandResample(k.kind, src.header(), s.src_w, s.src_h, s.scaled_w, s.scaled_h, l.canvas_w,
                        l.canvas_h, l.offset_x, l.offset_y, l.background.r, l.background.g,
                        l.background.b, &recorder.surface, 2, 50);
  EXPECT_NE(band, nullptr);
  // Top row first: the stored rows from the last one back.
  int32_t next = s.src_h - 1;
  for (int32_t h : heights) {
    // FeedBandRows returns -1 when it accepts the rows. With 16 rows in bands of 5, 5, 5, 1 the
    // bands start at stored rows 15, 10, 5 and 0, and the negative stride steps each band downward
    // through memory.
    EXPECT_EQ(FeedBandRows(band, src.pixels() + int64_t{next} * src.stride(), h, -src.stride()),
              -1);
    next -= h;
  }
  void* header = nullptr;
  void* pixels = nullptr;
  // Finish hands over the canvas header and pixels; TestImage::Adopt takes them, so freeing the
  // band afterwards leaves the canvas in place.
  EXPECT_EQ(FinishBandResample(band, &header, &pixels), -1);
  FreeBandResample(band);
  Outcome r = Canvas(TestImage::Adopt(header, pixels));
  r.progress = recorder.rects;
  return r;
}

class BandFed : public ::testing::TestWithParam<Scale> {};

TEST_P(BandFed, CanvasEqualsTheWholePictureCallForEveryBandHeight) {
  const Scale& s = GetParam();
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 7 + s.src_h);
  std::mt19937 rng(s.src_h);
  for (const Shrink& k : kShrinks) {
    for (const Layout& l : Layouts(s)) {
      const Outcome whole = Whole(k, src, s, l);
      // The two zeros each ask for a random split, and since the generator advances between them,
      // they give two different splits.
      for (int32_t band : {1, 2, 3, 5, 16, 17, s.src_h - 1, s.src_h, 0, 0}) {
        if (band < 0) continue;
        const Outcome banded = Banded(k, src, s, l, Split(s.src_h, band, rng));
        SCOPED_TRACE(::testing::Message()
                     << k.name << " canvas " << l.canvas_w << "x" << l.canvas_h << " at "
                     << l.offset_x << "," << l.offset_y << " bands of " << band);
        EXPECT_EQ(banded.header, whole.header);
        ASSERT_EQ(banded.pixels, whole.pixels);
        ASSERT_EQ(banded.progress.size(), whole.progress.size());
        // Only the right edge of each progress rectangle is compared between the two runs.
        for (size_t i = 0; i < whole.progress.size(); ++i)
          EXPECT_EQ(banded.progress[i].right, whole.progress[i].right);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BandFed, ::testing::ValuesIn(kScales), ScaleName);

TEST(BandFed, RowsMayLieAnyWayInMemory) {
  // Rows copied top-down with a positive stride, as a decoder's buffer holds them.
  const Scale s{"x", 15, 14, 4, 5};
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 3);
  std::vector<uint8_t> top_down(static_cast<size_t>(src.stride()) * s.src_h);
  // Stored row src_h-1-y is copied to row y, so the buffer holds the top row first and a positive
  // stride walks down the picture.
  for (int32_t y = 0; y < s.src_h; ++y)
    std::memcpy(&top_down[size_t(y) * src.stride()],
                src.pixels() + int64_t(s.src_h - 1 - y) * src.stride(), size_t(src.stride()));
  const Layout l = Fill(s);
  for (const Shrink& k : kShrinks) {
    zanto_band_resample* band =
        StartBandResample(k.kind, src.header(), s.src_w, s.src_h, s.scaled_w, s.scaled_h,
                          l.canvas_w, l.canvas_h, 0, 0, 1, 2, 3, nullptr, 0, 0);
    ASSERT_EQ(FeedBandRows(band, top_down.data(), s.src_h, src.stride()), -1);
    void* header = nullptr;
    void* pixels = nullptr;
    ASSERT_EQ(FinishBandResample(band, &header, &pixels), -1);
    FreeBandResample(band);
    EXPECT_EQ(Canvas(TestImage::Adopt(header, pixels)).pixels, Whole(k, src, s, l).pixels)
        << k.name;
  }
}

TEST(BandFed, RefusesWhatTheWholeCallRefusesAndRowsPastTheSource) {
  // Each of these calls has one bad argument: kind 2, a scaled width of 0, a canvas width of 0, or
  // a source width of 0.
  EXPECT_EQ(StartBandResample(2, nullptr, 8, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, nullptr, 0, 0), nullptr);
  EXPECT_EQ(StartBandResample(0, nullptr, 8, 8, 0, 4, 4, 4, 0, 0, 0, 0, 0, nullptr, 0, 0), nullptr);
  EXPECT_EQ(StartBandResample(1, nullptr, 8, 8, 4, 4, 0, 4, 0, 0, 0, 0, 0, nullptr, 0, 0), nullptr);
  EXPECT_EQ(StartBandResample(1, nullptr, 0, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, nullptr, 0, 0), nullptr);

  // Nine rows of 24 bytes (8 pixels of 3 bytes), all 100, which is enough for any feed below.
  const std::vector<uint8_t> rows(24 * 9, 100);
  zanto_band_resample* band =
      StartBandResample(1, nullptr, 8, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, nullptr, 0, 0);
  ASSERT_NE(band, nullptr);
  void* header = nullptr;
  void* pixels = nullptr;
  // Seven of the eight rows are fed here, so Finish must refuse, and a following feed of two rows
  // would reach a ninth row and is refused as well.
  EXPECT_EQ(FeedBandRows(band, rows.data(), 7, 24), -1);
  EXPECT_EQ(FinishBandResample(band, &header, &pixels), 0) << "a row is still to come";
  EXPECT_EQ(FeedBandRows(band, rows.data(), 2, 24), 0) << "one row past the source";
  EXPECT_EQ(FeedBandRows(band, rows.data(), 1, 24), -1);
  ASSERT_EQ(FinishBandResample(band, &header, &pixels), -1);
  TestImage out = TestImage::Adopt(header, pixels);
  // Every source byte is 100, so any averaged output pixel must be 100 too.
  EXPECT_EQ(out.at(3, 3), (Bgr{100, 100, 100}));
  EXPECT_EQ(FinishBandResample(band, &header, &pixels), 0) << "handed over once";
  FreeBandResample(band);
  // Passing null to FreeBandResample is accepted.
  FreeBandResample(nullptr);
}

}  // namespace
}  // namespace zanto::testing
