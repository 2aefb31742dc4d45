/*
 * Checks the picture effects through their public entry points: the fixed tables behind blur,
 * median and emboss, and the pixels that RunEffect and RunEffectPart write into random 24-bit
 * bitmaps. Random and Copy build full-colour bitmaps with CreateFullColorBitmap, and At reads one
 * channel by picture row counted from the top. Each pixel test runs an effect into a copy of its
 * source and compares the result with the source, with a reference computed here, or with one run
 * over the whole rectangle. Pixels outside the effect's rectangle are expected to stay as they
 * were.
 */
#include "batch/effects.h"

#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "batch/dib_image.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// Every byte of stride * h is filled, row padding included, so two bitmaps made from the same seed
// are byte-identical and whole-block memcmp comparisons stay meaningful.
DibImage Random(int w, int h, unsigned seed) {
  DibImage d;
  int32_t stride = 0;
  CreateFullColorBitmap(d.header_slot(), d.pixels_slot(), w, h, &stride, nullptr);
  std::mt19937 r(seed);
  for (int i = 0; i < stride * h; ++i) d.pixels()[i] = uint8_t(r());
  return d;
}

// Only the pixel block is copied, padding included; the header is built fresh for the same width
// and height rather than taken from s.
DibImage Copy(const DibImage& s) {
  DibImage d;
  int32_t stride = 0;
  CreateFullColorBitmap(d.header_slot(), d.pixels_slot(), s.width(), s.height(), &stride, nullptr);
  std::memcpy(d.pixels(), s.pixels(), size_t(stride) * s.height());
  return d;
}

// Channel c of the pixel at column x, picture row y (from the top).
int At(const DibImage& d, int x, int y, int c) {
  // Rows are stored bottom-up, so picture row y is stored row height - 1 - y. With height 9, row 0
  // is stored row 8. Each pixel takes 3 bytes, and c indexes them in stored order.
  return d.pixels()[size_t(d.height() - 1 - y) * d.stride() + size_t(x) * 3 + c];
}

TEST(Effects, BlurStepAndCentreForEveryStrength) {
  // Step rises by one every five strengths, and within each group of five the centre weight falls
  // to 1. The divisor is always 248 more than the centre. For strength 1 that is 304 + 248 = 552.
  const int step[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
  const int centre[] = {304, 156, 96, 44, 1, 112, 84, 56, 28, 1,
                        48,  36,  24, 12, 1, 32,  24, 16, 8,  1};
  for (int s = 1; s <= 20; ++s) {
    const BlurKernel b = BlurKernelFor(s);
    EXPECT_EQ(b.step, step[s - 1]) << s;
    EXPECT_EQ(b.centre, centre[s - 1]) << s;
    EXPECT_EQ(b.kernel.k[24], centre[s - 1]) << s;
    EXPECT_EQ(b.kernel.divisor, 248 + centre[s - 1]) << s;
  }
  // The rest of the quarter kernel is the fixed one.
  EXPECT_EQ(BlurKernelFor(1).kernel.k[23], 10);
  EXPECT_EQ(BlurKernelFor(1).kernel.k[4], 2);
}

TEST(Effects, MedianMaskGrowsWithStrength) {
  // These are the expected numbers of set mask entries for strengths 1 to 4. Every entry must be 0
  // or 1, entry 12 must be set at every strength, and inner3 is expected only for strengths 1 and
  // 2.
  const int samples[] = {5, 9, 13, 21};
  for (int s = 1; s <= 4; ++s) {
    const MedianMask m = MedianMaskFor(s);
    int count = 0;
    for (int v : m.mask.k) {
      EXPECT_TRUE(v == 0 || v == 1);
      count += v;
    }
    EXPECT_EQ(count, samples[s - 1]) << s;
    EXPECT_EQ(m.inner3, s <= 2) << s;
    EXPECT_EQ(m.mask.k[12], 1);
  }
  const MedianMask cross = MedianMaskFor(1);
  EXPECT_EQ(cross.mask.k[6], 0);  // no diagonal neighbour at strength 1
  EXPECT_EQ(cross.mask.k[7], 1);
  EXPECT_EQ(MedianMaskFor(4).mask.k[0], 0);  // the corners never
}

TEST(Effects, EmbossTurnsAFlatPictureIntoTheBaseColour) {
  // For each of the four light values the weights add up to zero, so a flat picture gives the same
  // filtered value at every pixel. The test expects that value to come out as exactly the base
  // colour in the parameters.
  for (int light = 0; light < 4; ++light) {
    const FilterKernel k = EmbossKernel(light);
    int sum = 0;
    for (int v : k.k) sum += v;
    EXPECT_EQ(sum, 0) << light;
    EXPECT_EQ(k.divisor, 6);
    DibImage flat = Random(12, 9, 1);
    // The random pixels are overwritten with one value to make the picture flat; since the weights
    // sum to zero, the value chosen does not matter.
    std::memset(flat.pixels(), 77, size_t(flat.stride()) * 9);
    DibImage out = Copy(flat);
    // The last three values come back in channels 2, 1 and 0 of every pixel, as the checks below
    // read them.
    EffectParams p{kEmboss, 0, light, 10, 130, 250};
    ASSERT_TRUE(RunEffect(p, flat.header(), flat.pixels(), out.pixels(), 0, 0, 12, 9));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(At(out, x, y, 2), 10);
        EXPECT_EQ(At(out, x, y, 1), 130);
        EXPECT_EQ(At(out, x, y, 0), 250);
      }
  }
}

TEST(Effects, NegativeOfARectanglePastTheRightEdgeStopsAtTheEdge) {
  const DibImage src = Random(20, 10, 2);
  DibImage out = Copy(src);
  // The rectangle starts at column 15 and is 30 wide on a 20-wide picture. The call must still
  // succeed, inverting only columns 15 to 19 of rows 2 to 6 and leaving every other byte
  // unchanged.
  ASSERT_TRUE(RunEffect({kNegative}, src.header(), src.pixels(), out.pixels(), 15, 2, 30, 5));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) {
        const bool inside = x >= 15 && y >= 2 && y < 7;
        EXPECT_EQ(At(out, x, y, c), inside ? 255 - At(src, x, y, c) : At(src, x, y, c))
            << x << "," << y;
      }
}

// Averages of blocks tiled from the rectangle's bottom-left corner, rounded
// half up, each cut by the rectangle.
void ReferenceMosaic(const DibImage& src, DibImage& out, int b, int x, int y, int w, int h) {
  const int bottom = y + h;  // exclusive, picture rows from the top
  // Block rows are walked upward from the rectangle's bottom edge, and t clips the topmost block
  // to the rectangle's top. For y 3, h 10 and b 4 the block tops are 9, 5 and 1, so the rows
  // covered are 9-12, 5-8 and the clipped 3-4. The loop breaks after the row that reaches y.
  for (int top_of_block = bottom - b;; top_of_block -= b) {
    const int t = std::max(y, top_of_block), e = top_of_block + b;
    for (int left = x; left < x + w; left += b) {
      // The last block column is cut at the rectangle's right edge, so it can be narrower than b.
      const int r = std::min(x + w, left + b);
      for (int c = 0; c < 3; ++c) {
        int sum = 0, n = 0;
        for (int yy = t; yy < e; ++yy)
          for (int xx = left; xx < r; ++xx) sum += At(src, xx, yy, c), ++n;
        // (2 * sum + n) / (2 * n) rounds half up. For sum 7 and n 2 it gives 16 / 4 = 4, so 3.5
        // becomes 4.
        const int avg = (2 * sum + n) / (2 * n);
        for (int yy = t; yy < e; ++yy)
          for (int xx = left; xx < r; ++xx)
            out.pixels()[size_t(out.height() - 1 - yy) * out.stride() + size_t(xx) * 3 + c] =
                uint8_t(avg);
      }
    }
    if (t == y) break;
  }
}

TEST(Effects, MosaicBlocksStartAtTheRectanglesBottomLeft) {
  const DibImage src = Random(20, 20, 3);
  DibImage out = Copy(src), expected = Copy(src);
  // Ten rows high: the top row of blocks is two rows thin.
  ASSERT_TRUE(RunEffect({kMosaic, 4}, src.header(), src.pixels(), out.pixels(), 2, 3, 8, 10));
  ReferenceMosaic(src, expected, 4, 2, 3, 8, 10);
  // The whole pixel block is compared, so pixels outside the rectangle must also match the
  // untouched copy.
  EXPECT_EQ(std::memcmp(out.pixels(), expected.pixels(), size_t(out.stride()) * 20), 0);
  // Pixels (2,3) and (5,4) fall in the same two-row top block, which spans columns 2-5 and rows
  // 3-4, so they share one average.
  EXPECT_EQ(At(out, 2, 3, 0), At(out, 5, 4, 0));
}

// The sharpening as documented: 3 x 3 weights 1 2 1 / 2 9 2 / 1 2 1 over 21,
// s * own - (s - 1) * filtered with s = strength / 100, rounded half away
// from zero, and a pixel whose three values move less than 10 keeps them.
TEST(Effects, SharpenMatchesTheDocumentedFormula) {
  const DibImage src = Random(16, 12, 4);
  for (int strength : {1, 10, 100}) {
    DibImage out = Copy(src);
    ASSERT_TRUE(
        RunEffect({kSharpen, strength}, src.header(), src.pixels(), out.pixels(), 0, 0, 16, 12));
    // Strength 1 gives s = 121 / 100 = 1.21, strength 10 gives 2.2, and strength 100 gives 12.1.
    const double s = (strength * 11 + 110) / 100.0;
    const int w[3][3] = {{1, 2, 1}, {2, 9, 2}, {1, 2, 1}};
    int worst = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        int fresh[3];
        bool moved = false;
        for (int c = 0; c < 3; ++c) {
          double sum = 0;
          for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
              sum +=
                  w[i + 1][j + 1] * At(src, std::clamp(x + j, 0, 15), std::clamp(y + i, 0, 11), c);
          const double v = s * At(src, x, y, c) - (s - 1) * (sum / 21);
          fresh[c] = int(std::clamp(std::round(v), 0.0, 255.0));
          // A pixel counts as moved when any one channel changes by 10 or more. All three channels
          // then take their new values; otherwise all three keep the source's.
          moved = moved || std::abs(fresh[c] - At(src, x, y, c)) >= 10;
        }
        for (int c = 0; c < 3; ++c)
          worst =
              std::max(worst, std::abs(At(out, x, y, c) - (moved ? fresh[c] : At(src, x, y, c))));
      }
    // A difference of one is allowed for rounding between this floating-point reference and the
    // effect's own arithmetic.
    EXPECT_LE(worst, 1) << strength;
  }
}

TEST(Effects, APartGivesThePixelsOfTheWholeRun) {
  const DibImage src = Random(41, 37, 5);
  // Each effect is run once over the rectangle, then again limited to each part. The part's pixels
  // must match the whole run even where the effect reads neighbours outside the part.
  const EffectParams cases[] = {{kMosaic, 4},
                                {kMosaic, 7},
                                {kBlur, 7},
                                {kSharpen, 30},
                                {kMedian, 3},
                                {kNegative},
                                {kEmboss, 0, 2, 126, 126, 126}};
  const QRect rect(3, 5, 33, 29);
  // The parts include the whole picture, an inner patch, full-width and full-height strips, and
  // one that reaches past the picture's 41 x 37 bounds.
  const QRect parts[] = {
      {0, 0, 41, 37}, {10, 11, 9, 6}, {0, 30, 41, 7}, {20, 0, 3, 37}, {34, 31, 20, 20}};
  for (const EffectParams& p : cases) {
    DibImage whole = Copy(src);
    ASSERT_TRUE(RunEffect(p, src.header(), src.pixels(), whole.pixels(), rect.x(), rect.y(),
                          rect.width(), rect.height()));
    for (const QRect& part : parts) {
      DibImage out = Copy(src);
      ASSERT_TRUE(RunEffectPart(p, src.header(), src.pixels(), out.pixels(), rect.x(), rect.y(),
                                rect.width(), rect.height(), part.x(), part.y(), part.width(),
                                part.height()));
      // Only the part's overlap with the rectangle is compared; pixels of the part lying outside
      // the rectangle are not checked here.
      const QRect check = part.intersected(rect);
      for (int y = check.top(); y <= check.bottom(); ++y)
        for (int x = check.left(); x <= check.right(); ++x)
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(At(out, x, y, c), At(whole, x, y, c)) << p.effect << " " << x << "," << y;
    }
  }
}

TEST(Effects, StrengthRangesAndStartValues) {
  EXPECT_EQ(StrengthOf(kMosaic).minimum, 2);
  EXPECT_EQ(StrengthOf(kMosaic).maximum, 64);
  EXPECT_EQ(StrengthOf(kBlur).start, 4);
  EXPECT_EQ(StrengthOf(kSharpen).start, 10);
  EXPECT_EQ(StrengthOf(kMedian).maximum, 4);
  EXPECT_FALSE(StrengthOf(kNegative).shown);
  EXPECT_FALSE(StrengthOf(kEmboss).shown);
}

}  // namespace
}  // namespace kelmarin
