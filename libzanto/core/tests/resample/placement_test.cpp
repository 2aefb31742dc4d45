// What the three resamplers share: the canvas around the placed picture, the
// progress band, and the answers to arguments that make no picture.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/dib.h"
#include "resample_test_util.h"

namespace zanto::testing {
namespace {

// One parameter row per resampler: the entry point under test, a size it is built for, and whether
// its computed rows follow the area shrink's counting.
struct Operation {
  const char* name;
  Resampler op;
  // Whether the computed rows run scaled_h rows from the first placed one
  // (the cells keep going past a cut picture) rather than stopping where the
  // scaled picture ends.
  bool counts_from_first_row;
  Scale scale;  // a size the operation is meant for
};

// The two shrinks go from 60x40 to 16x11 and the enlargement goes the other way. Of the three,
// only the area shrink sets counts_from_first_row.
const Operation kOperations[] = {
    {"area_shrink", DoZantoM1a, true, {"", 60, 40, 16, 11}},
    {"coverage_shrink", DoZantoM2b, false, {"", 60, 40, 16, 11}},
    {"bilinear_enlarge", DoKakuM2a, false, {"", 16, 11, 60, 40}},
};

// gtest prints the parameter by its name rather than dumping the struct's bytes.
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

class Placement : public ::testing::TestWithParam<Operation> {};

// Gives each instantiated test its operation's name as a suffix, such as area_shrink.
std::string OperationName(const ::testing::TestParamInfo<Operation>& info) {
  return info.param.name;
}

// Only margin pixels are checked here. The picture's contents are compared with the references
// elsewhere.
TEST_P(Placement, MarginsTakeTheBackground) {
  const Operation& o = GetParam();
  const Scale& s = o.scale;
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 1);
  const Bgr bg{1, 2, 3};
  // Three rows below and above, two columns left and three right.
  const TestImage got = Resample(o.op, src, s, {s.scaled_w + 5, s.scaled_h + 6, 2, 3, bg});
  for (int32_t y = 0; y < got.height(); ++y)
    for (int32_t x = 0; x < got.width(); ++x) {
      // For the 16x11 shrinks the canvas is 21x17, and the picture covers columns 2..17 and rows
      // 3..13. The margin is therefore x < 2, x >= 18, y < 3 or y >= 14.
      const bool margin = y < 3 || y >= s.scaled_h + 3 || x < 2 || x >= s.scaled_w + 2;
      if (margin) {
        ASSERT_EQ(got.at(x, y), bg) << "at " << x << "," << y;
      }
    }
}

// Each offset puts the whole scaled picture off the 20x15 canvas. The int32 extremes sit at the
// ends of the offset range, 30 lies past the right edge, and -(scaled_w + 50) ends the picture 50
// columns left of column 0.
TEST_P(Placement, OffCanvasOffsetsLeaveOnlyBackground) {
  const Operation& o = GetParam();
  const Scale& s = o.scale;
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 1);
  const Bgr bg{40, 50, 60};
  for (auto [ox, oy] : {std::pair{INT32_MIN, 0},
                        {0, INT32_MIN},
                        {INT32_MAX, 0},
                        {0, INT32_MAX},
                        {INT32_MIN, INT32_MAX},
                        {30, 0},
                        {-(s.scaled_w + 50), 0}}) {
    SCOPED_TRACE(::testing::Message() << "offset " << ox << "," << oy);
    const TestImage got = Resample(o.op, src, s, {20, 15, ox, oy, bg});
    for (int32_t y = 0; y < got.height(); ++y)
      for (int32_t x = 0; x < got.width(); ++x) ASSERT_EQ(got.at(x, y), bg);
  }
}

// Resample throws unless the call succeeds. So besides the width check, these scaled sizes must
// not make the operation fail.
TEST_P(Placement, HugeScaledSizesStayOnTheCanvas) {
  const Operation& o = GetParam();
  const TestImage src = TestImage::Random(9, 7, 1);
  for (auto [dw, dh] : {std::pair{INT32_MAX, 5}, {5, INT32_MAX}, {INT32_MAX, INT32_MAX}}) {
    SCOPED_TRACE(::testing::Message() << "scaled " << dw << "x" << dh);
    const TestImage got = Resample(o.op, src, {"", 9, 7, dw, dh}, {11, 6, -3, 2, {}});
    EXPECT_EQ(got.width(), 11);
  }
}

// Different horizontal and vertical resolutions, so the output header must keep each one on its
// own axis.
TEST_P(Placement, KeepsTheSourceResolution) {
  const Operation& o = GetParam();
  TestImage src(o.scale.src_w, o.scale.src_h, 2835, 3780);
  const TestImage got = Resample(o.op, src, o.scale, Fill(o.scale));
  EXPECT_EQ(ReadHeader(got.header()).biXPelsPerMeter, 2835);
  EXPECT_EQ(ReadHeader(got.header()).biYPelsPerMeter, 3780);
}

// The progress band follows every computed canvas row, in order, with the
// painter's proportions; rows outside the placed picture are not reported.
TEST_P(Placement, PaintsProgressOncePerComputedRow) {
  const Operation& o = GetParam();
  const Scale& s = o.scale;
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 1);
  // The layouts are: a taller canvas with the picture raised 3 rows; a picture cut 2 columns and 4
  // rows; a canvas smaller than the picture; and a picture placed wholly above the canvas, which
  // must report no rows.
  for (const Layout& l : {Layout{s.scaled_w, s.scaled_h + 7, 0, 3, {}},
                          Layout{s.scaled_w + 4, s.scaled_h + 2, -2, -4, {}},
                          Layout{s.scaled_w - 3, s.scaled_h - 5, 1, 2, {}},
                          Layout{s.scaled_w, s.scaled_h, 0, s.scaled_h + 1, {}}}) {
    SCOPED_TRACE(::testing::Message() << "offset " << l.offset_x << "," << l.offset_y);
    ProgressRecorder recorder;
    Resample(o.op, src, s, l, &recorder.surface, 2, 50);
    // Example: a 16x11 shrink with offsets -2,-4 on a 20x13 canvas gives first = 0. The area
    // shrink then reports rows 0..10, since min(13, 0 + 11) = 11. The coverage shrink reports rows
    // 0..6, since -4 + 11 = 7.
    const int64_t first = std::max(0, l.offset_y);
    const int64_t last = std::min<int64_t>(
        l.canvas_h, o.counts_from_first_row ? first + s.scaled_h : l.offset_y + s.scaled_h);
    std::vector<PaintedRect> want;
    for (int64_t i = first; i < last; ++i) {
      // Example: on a 12-row canvas, row 6 gives int(6 / 12 * 400) = 200, halved to 100, plus 200
      // gives p = 300. The filled part then ends at right 312, and the rest runs from 313 to 411.
      const int32_t p = int32_t(double(i) / l.canvas_h * 400) / 2 + 200;
      // Each computed row paints two rectangles, the filled part then the remainder, in the two
      // colours the painter uses.
      want.push_back({12, 32, 12 + p, 55, 0xFFFFC0});
      want.push_back({13 + p, 32, 411, 55, 0x800000});
    }
    // Only the count, left and right edges and colours are compared. The top and bottom are left
    // out.
    ASSERT_EQ(recorder.rects.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(recorder.rects[k].right, want[k].right) << k;
      EXPECT_EQ(recorder.rects[k].left, want[k].left) << k;
      EXPECT_EQ(recorder.rects[k].rgb, want[k].rgb) << k;
    }
  }
}

// The offsets 1,-1 cut the picture and add a margin, so both paths cover margins and cuts. The
// final check shows the progress path really ran.
TEST_P(Placement, WithoutProgressTargetGivesTheSamePicture) {
  const Operation& o = GetParam();
  const TestImage src = TestImage::Random(o.scale.src_w, o.scale.src_h, 1);
  const Layout l{o.scale.scaled_w, o.scale.scaled_h, 1, -1, {}};
  ProgressRecorder recorder;
  const TestImage with = Resample(o.op, src, o.scale, l, &recorder.surface);
  const TestImage without = Resample(o.op, src, o.scale, l, nullptr);
  EXPECT_EQ(Compare(with, without).over, 0);
  EXPECT_FALSE(recorder.rects.empty());
}

// src_w below the header's width: rows are src_w pixels, padded, one after
// the other, whatever the header says.
TEST_P(Placement, SourceStrideComesFromTheSourceWidth) {
  // The block is 3 pixels wider and 2 taller than src_w x src_h. Its header therefore describes a
  // larger picture than the one the call is told about.
  const Operation& o = GetParam();
  const TestImage block = TestImage::Random(o.scale.src_w + 3, o.scale.src_h + 2, 4);
  const Scale& s = o.scale;
  TestImage packed(s.src_w, s.src_h);
  // Copies the first src_w-stride rows of the block's bytes. For the 60-wide shrinks that is 180 *
  // 40 bytes, while the block's own rows are 192 bytes apart.
  std::memcpy(packed.pixels(), block.pixels(), packed.bytes());
  const Layout l{s.scaled_w, s.scaled_h, 0, 0, {}};
  const TestImage a = Resample(o.op, block, s, l);
  const TestImage b = Resample(o.op, packed, s, l);
  EXPECT_EQ(Compare(a, b).over, 0);
}

// Cutting the scaled picture at the left and bottom shows the uncut result
// moved: the exact-coverage and bilinear samples depend only on the scaled
// pixel. (The area shrink starts its cells from the rounded cut instead.)
TEST_P(Placement, CutIsTheUncutPictureMoved) {
  const Operation& o = GetParam();
  // The area shrink starts its cells from the rounded source position of the cut, so its cut
  // output is not a shifted copy.
  if (o.counts_from_first_row) GTEST_SKIP() << "cells start at the rounded cut";
  const Scale& s = o.scale;
  const TestImage src = TestImage::Random(s.src_w, s.src_h, 2);
  const TestImage whole = Resample(o.op, src, s, Fill(s));
  // Canvas 2 narrower and 1 shorter with offsets -2,-1: the cut canvas pixel (x, y) is scaled
  // pixel (x + 2, y + 1).
  const TestImage cut = Resample(o.op, src, s, {s.scaled_w - 2, s.scaled_h - 1, -2, -1, {}});
  for (int32_t y = 0; y < cut.height(); ++y)
    for (int32_t x = 0; x < cut.width(); ++x)
      ASSERT_EQ(cut.at(x, y), whole.at(x + 2, y + 1)) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Operations, Placement, ::testing::ValuesIn(kOperations), OperationName);

// Arguments that make no picture: each operation answers 0 and leaves the
// out-arguments alone.
struct Call {
  // Raw arguments of one call. The defaults built in the test form a valid 10x8 to 4x3 shrink on a
  // 6x5 canvas.
  const void* src_header;
  const void* src_pixels;
  void** out_header;
  void** out_pixels;
  int32_t src_w, src_h, scaled_w, scaled_h, canvas_w, canvas_h;
  bool eight_bit_header = false;  // the source header says 8 bits a pixel
};

// A named change that turns the valid call into one that must be refused.
struct Refusal {
  const char* name;
  void (*change)(Call&);
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refuses, EveryOperation) {
  TestImage src = TestImage::Random(10, 8, 1);
  uint8_t eight_bit[40];
  std::memcpy(eight_bit, src.header(), 40);
  eight_bit[14] = 8;  // biBitCount
  // A sentinel put in both out-arguments and compared after each call. It shows that a refused
  // call writes nothing to them.
  void* header = reinterpret_cast<void*>(uintptr_t{0x1});
  void* pixels = header;
  for (const Operation& o : kOperations) {
    SCOPED_TRACE(o.name);
    Call c{src.header(), src.pixels(), &header, &pixels, 10, 8, 4, 3, 6, 5};
    GetParam().change(c);
    if (c.eight_bit_header) c.src_header = eight_bit;
    // A return of 0 is a refusal, while Resample treats -1 as success. Offsets, background and
    // progress stay at 0 or null, and stages is 1.
    EXPECT_EQ(o.op(c.src_header, c.src_pixels, c.out_header, c.out_pixels, c.src_w, c.src_h,
                   c.scaled_w, c.scaled_h, c.canvas_w, c.canvas_h, 0, 0, 0, 0, 0, nullptr, 1, 0),
              0);
    EXPECT_EQ(header, reinterpret_cast<void*>(uintptr_t{0x1}));
    EXPECT_EQ(pixels, reinterpret_cast<void*>(uintptr_t{0x1}));
  }
}

// The source header describes 10x8. The wider and taller cases exceed it by one pixel, and 65536 x
// 65536 at 3 bytes a pixel is far past 2^31 bytes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Refuses,
    ::testing::Values(Refusal{"no_source_header", [](Call& c) { c.src_header = nullptr; }},
                      Refusal{"no_source_pixels", [](Call& c) { c.src_pixels = nullptr; }},
                      Refusal{"no_out_header", [](Call& c) { c.out_header = nullptr; }},
                      Refusal{"no_out_pixels", [](Call& c) { c.out_pixels = nullptr; }},
                      Refusal{"source_not_24_bit", [](Call& c) { c.eight_bit_header = true; }},
                      Refusal{"source_width_0", [](Call& c) { c.src_w = 0; }},
                      Refusal{"source_height_negative", [](Call& c) { c.src_h = -1; }},
                      Refusal{"source_wider_than_block", [](Call& c) { c.src_w = 11; }},
                      Refusal{"source_taller_than_block", [](Call& c) { c.src_h = 9; }},
                      Refusal{"source_huge", [](Call& c) { c.src_w = c.src_h = INT32_MAX; }},
                      Refusal{"scaled_width_0", [](Call& c) { c.scaled_w = 0; }},
                      Refusal{"scaled_height_negative", [](Call& c) { c.scaled_h = -3; }},
                      Refusal{"canvas_width_0", [](Call& c) { c.canvas_w = 0; }},
                      Refusal{"canvas_height_negative", [](Call& c) { c.canvas_h = -1; }},
                      Refusal{"canvas_over_2_gib",
                              [](Call& c) { c.canvas_w = c.canvas_h = 65536; }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zanto::testing
