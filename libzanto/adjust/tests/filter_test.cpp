/*
 * Tests ApplyFilter, which filters a whole picture into a new one, and ApplyFilterEx, which
 * filters a rectangle into an existing destination, against ReferenceFilter, a direct per-pixel
 * computation in double. Random kernels, parameters and pictures cover small and huge weights,
 * zero and negative divisors, the three window shapes and thresholds; fixed cases check the new
 * header, padding, edge clamping and the spread window. Further tests match the vector helpers
 * WindowSums16 and FadeBytes with their baseline forms, and runs with forced worker counts with
 * one thread, including which thread reports progress.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "adjust/window_sums.h"
#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

using Kernel = std::array<int32_t, 25>;

// Arguments shared by both entry points; offsets are kept blue first, while the calls take them
// red first.
struct Params {
  // Strength is a percent; a threshold of 0 or less never keeps a pixel unchanged.
  int32_t mode = 0, divisor = 1, strength = 100, threshold = 0;
  int32_t offset_bgr[3] = {0, 0, 0};
  int32_t shape = 0;  // 0: 5 x 5, 1: inner 3 x 3, 2: 9 x 9
  // Spacing of samples, used only by shape 2; 0 puts every sample on the pixel itself.
  int32_t step = 1;
};

// The filter of one rectangle, straight from the definition: per pixel and
// channel, clamped neighbours, sums and arithmetic in double.
void ReferenceFilter(const TestImage& src, TestImage& dst, const Kernel& kernel, const Params& q,
                     const Area& a) {
  const int32_t W = src.width(), H = src.height();
  // Shape 0 samples indexes 0..4 around centre 2, shape 1 indexes 1..3, and shape 2 indexes 0..8
  // around centre 4.
  const int32_t first = q.shape == 1 ? 1 : 0, last = q.shape == 2 ? 8 : q.shape == 1 ? 3 : 4;
  const int32_t m = q.shape == 2 ? 4 : 2, step = q.shape == 2 ? q.step : 1;
  auto weight = [&](int32_t k, int32_t l) {
    if (q.shape != 2) return kernel[size_t(k * 5 + l)];
    // The 9 x 9 window mirrors the kernel: an index above 4 reads 8 minus it, so k = 6 reads
    // kernel row 2 and the 5 x 5 kernel is the window's top-left quarter with its centre row and
    // column.
    const int32_t kk = k <= 4 ? k : 8 - k, ll = l <= 4 ? l : 8 - l;
    return kernel[size_t(kk * 5 + ll)];
  };
  // Divisor 0 becomes 0.000001, so any non-zero sum drives the channel to 0 or 255.
  const double divisor = q.divisor == 0 ? 0.000001 : q.divisor;
  const double s = q.strength / 100.0;
  for (int32_t i = a.y; i < std::min(a.y + a.h, H); ++i)
    for (int32_t j = a.x; j < std::min(a.x + a.w, W); ++j) {
      const Bgr own = src.at(j, i);
      const int32_t o[3] = {own.b, own.g, own.r};
      int32_t n[3];
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int32_t k = first; k <= last; ++k)
          for (int32_t l = first; l <= last; ++l) {
            const int64_t ni = std::clamp<int64_t>(i + int64_t(k - m) * step, 0, H - 1);
            const int64_t nj = std::clamp<int64_t>(j + int64_t(l - m) * step, 0, W - 1);
            const Bgr p = src.at(int32_t(nj), int32_t(ni));
            sum += weight(k, l) * double(c == 0 ? p.b : c == 1 ? p.g : p.r);
          }
        const double f = sum / divisor;
        // Mode 1 fades between the pixel and the filtered value as s * o - (s - 1) * f, which is o
        // at strength 100; any other mode takes f.
        double v = q.mode == 1 ? s * o[c] - (s - 1) * f : f;
        v = v + q.offset_bgr[c];
        // Rounds half away from zero, 2.5 to 3 and -2.5 to -3, before clamping to 0..255.
        const double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
        n[c] = int32_t(std::clamp(r, 0.0, 255.0));
      }
      bool keep = true;
      for (int c = 0; c < 3; ++c)
        keep = keep && o[c] - q.threshold < n[c] && n[c] < o[c] + q.threshold;
      if (!keep)
        dst.set(j, i, {uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2])});
      else
        dst.set(j, i, own);
    }
}

// Weights from small (table of sums, 16-bit sums) to huge (direct division,
// 64-bit sums).
Kernel RandomKernel(std::mt19937& rng, int32_t scale) {
  Kernel k;
  // About a third of the weights are 0, the rest in -scale/3 .. 2 * scale - scale/3; at scale 1 <<
  // 27 one weight times 255 already passes the 32-bit range.
  for (auto& w : k) w = rng() % 3 == 0 ? 0 : int32_t(rng() % uint32_t(2 * scale + 1)) - scale / 3;
  return k;
}

Params RandomParams(std::mt19937& rng, int32_t scale) {
  Params q;
  // Mode 0 a third of the time, otherwise 1 or 5, which the reference treats like 0.
  q.mode = rng() % 3 == 0 ? 0 : rng() % 2 ? 1 : 5;
  // The divisors include 0, a negative one and one just over nine times the scale.
  const int32_t divisors[] = {1, 0, 16, -7, 256, scale * 9 + 1};
  q.divisor = divisors[rng() % 6];
  // Strength runs -50..349, past both ends of a plain fade.
  q.strength = int32_t(rng() % 400) - 50;
  q.threshold = rng() % 2 ? 0 : int32_t(rng() % 20) - 2;
  for (auto& o : q.offset_bgr) o = rng() % 2 ? 0 : int32_t(rng() % 100) - 50;
  q.shape = rng() % 3;
  q.step = int32_t(rng() % 5);
  return q;
}

// Cases cycle through these scales, so every run meets each size of weight.
constexpr int32_t kScales[] = {3, 20, 1000, 1 << 27};

TEST(ApplyFilterEx, MatchesTheReferenceOnRandomPicturesKernelsAndRectangles) {
  std::mt19937 rng(21);
  for (int i = 0; i < 600; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    const Kernel kernel = RandomKernel(rng, kScales[i % 4]);
    const Params q = RandomParams(rng, kScales[i % 4]);
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage want = dst.Clone();
    const Area a = RandomArea(rng, w, h, true);
    // Offsets go in red, green, blue order.
    ASSERT_EQ(
        ApplyFilterEx(src.header(), src.pixels(), q.mode, kernel.data(), q.divisor, q.strength,
                      q.threshold, q.offset_bgr[2], q.offset_bgr[1], q.offset_bgr[0], a.x, a.y, a.w,
                      a.h, dst.pixels(), q.shape, q.step, nullptr, 1, 0),
        -1);
    ReferenceFilter(src, want, kernel, q, a);
    ASSERT_EQ(Compare(dst, want).over, 0)
        << "case " << i << " " << w << "x" << h << " shape " << q.shape << " mode " << q.mode;
  }
}

TEST(ApplyFilter, MatchesTheReferenceOnWholePictures) {
  std::mt19937 rng(22);
  for (int i = 0; i < 200; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    const Kernel kernel = RandomKernel(rng, kScales[i % 4]);
    Params q = RandomParams(rng, kScales[i % 4]);
    // ApplyFilter takes no step, so only shapes 0 and 1 apply.
    q.shape = rng() % 2;
    TestImage src = TestImage::Random(w, h, rng());
    SetResolution(src, 3780, 2835);
    void *oh, *op;
    ASSERT_EQ(ApplyFilter(src.header(), src.pixels(), q.mode, kernel.data(), q.divisor, q.strength,
                          q.threshold, q.offset_bgr[2], q.offset_bgr[1], q.offset_bgr[0], w, h, &oh,
                          &op, q.shape, nullptr, 1, 0),
              -1);
    TestImage out = TestImage::Adopt(oh, op);
    TestImage want(w, h);
    ReferenceFilter(src, want, kernel, q, {0, 0, w, h});
    ASSERT_EQ(Compare(out, want).over, 0) << "case " << i;
    // Row bytes past w * 3 are padding and must come back 0.
    for (int32_t r = 0; r < h; ++r)
      for (int32_t b = w * 3; b < out.stride(); ++b)
        ASSERT_EQ(out.pixels()[size_t(r) * out.stride() + b], 0) << "padding";
  }
}

TEST(ApplyFilter, NewHeaderCarriesSizeAndResolution) {
  TestImage src = TestImage::Random(6, 4, 1);
  SetResolution(src, 3780, 2835);
  const Kernel k{};
  void *oh, *op;
  ASSERT_EQ(ApplyFilter(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 6, 4, &oh, &op,
                        0, nullptr, 1, 0),
            -1);
  TestImage out = TestImage::Adopt(oh, op);
  int32_t f[11];
  // The 40-byte header is read as 32-bit fields: size, width, height, then planes 1 in the low
  // half with 24 bits per pixel in the high half, and fields 6 and 7 carry the resolution over
  // from src.
  std::memcpy(f, oh, 40);
  EXPECT_EQ(f[0], 40);
  EXPECT_EQ(f[1], 6);
  EXPECT_EQ(f[2], 4);
  EXPECT_EQ(f[3], 1 | 24 << 16);
  EXPECT_EQ(f[6], 3780);
  EXPECT_EQ(f[7], 2835);
}

struct KnownCase {
  const char* name;
  int32_t mode, divisor, strength, threshold;
  Kernel kernel;
};

TEST(ApplyFilter, KnownBehaviours) {
  Kernel identity{};
  identity[12] = 1;
  Kernel sharpen{};
  for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) sharpen[size_t(i)] = -1;
  // Centre 9 and its eight neighbours -1 add up to 1.
  sharpen[12] = 9;
  TestImage src = TestImage::Random(9, 8, 30);
  auto run = [&](int32_t mode, const Kernel& k, int32_t divisor, int32_t strength,
                 int32_t threshold) {
    void *oh, *op;
    EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), mode, k.data(), divisor, strength, threshold,
                          0, 0, 0, 9, 8, &oh, &op, 0, nullptr, 1, 0),
              -1);
    return TestImage::Adopt(oh, op);
  };
  // Subtractive mode at strength 100 gives the picture back whatever the kernel.
  EXPECT_EQ(Compare(run(1, sharpen, 3, 100, 0), src).over, 0);
  // Mode 0 with the identity kernel and divisor 1 copies the picture even at strength 0, as that
  // mode ignores strength.
  EXPECT_EQ(Compare(run(0, identity, 1, 0, 0), src).over, 0);
  // Divisor 0 saturates every channel with a non-zero sum.
  TestImage sat = run(0, identity, 0, 0, 0);
  for (size_t i = 0; i < src.bytes(); ++i)
    if (i % size_t(src.stride()) < 27) {
      // A zero byte stays 0 after division by 0.000001; any other byte clamps to 255.
      ASSERT_EQ(sat.pixels()[i], src.pixels()[i] ? 255 : 0);
    }
}

struct ThresholdCase {
  int32_t offset_bgr[3];
  Bgr want;
};

TEST(ApplyFilter, ThresholdKeepsSmallChangesAndWritesAllThreeOfALargeOne) {
  // The identity kernel with channel offsets: the offsets are the changes.
  Kernel identity{};
  identity[12] = 1;
  TestImage src(1, 1);
  src.set(0, 0, {100, 100, 100});
  // With threshold 10 and the strict comparison, a change of 9 is kept and a change of 10 is not.
  const ThresholdCase cases[] = {
      {{9, -9, 9}, {100, 100, 100}},  // every channel within 10: kept
      {{10, 1, 2}, {110, 101, 102}},  // blue moves 10: all three written
      {{1, -10, 2}, {101, 90, 102}},
      {{-1, 2, 10}, {99, 102, 110}},
  };
  for (const ThresholdCase& c : cases) {
    void *oh, *op;
    ASSERT_EQ(
        ApplyFilter(src.header(), src.pixels(), 0, identity.data(), 1, 100, 10, c.offset_bgr[2],
                    c.offset_bgr[1], c.offset_bgr[0], 1, 1, &oh, &op, 1, nullptr, 1, 0),
        -1);
    EXPECT_EQ(TestImage::Adopt(oh, op).at(0, 0), c.want) << c.offset_bgr[0];
  }
}

TEST(ApplyFilter, CornerRepeatsItsOwnRowAndColumn) {
  // A kernel that reads only the neighbour two down and two left.
  Kernel k{};
  k[0] = 1;
  TestImage src = TestImage::Random(5, 5, 3);
  void *oh, *op;
  ASSERT_EQ(ApplyFilter(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 5, 5, &oh, &op,
                        0, nullptr, 1, 0),
            -1);
  TestImage out = TestImage::Adopt(oh, op);
  // At (0, 0) both offsets clamp to 0, so the corner reads itself.
  EXPECT_EQ(out.at(0, 0), src.at(0, 0));
  // For (1, 4) the column 1 - 2 clamps to 0 and the row is 4 - 2 = 2.
  EXPECT_EQ(out.at(1, 4), src.at(0, 2));
  // For (4, 1) the column is 2 and the row 1 - 2 clamps to 0.
  EXPECT_EQ(out.at(4, 1), src.at(2, 0));
}

TEST(ApplyFilterEx, SpreadWindowReachesTwelvePixelsWithStepThree) {
  // Only the far corner of the quarter kernel: the sample 4 * 3 = 12 pixels
  // down and left (and its mirror images).
  Kernel k{};
  k[0] = 1;
  TestImage src(30, 30), dst(30, 30);
  src.set(3, 3, {0, 0, 250});
  ASSERT_EQ(ApplyFilterEx(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 15, 15, 1, 1,
                          dst.pixels(), 2, 3, nullptr, 1, 0),
            -1);
  // The four mirrored corners of (15, 15) lie 12 away, at 3 and 27; only (3, 3) is not black, so
  // its red 250 comes through with divisor 1.
  EXPECT_EQ(dst.at(15, 15), (Bgr{0, 0, 250}));
}

TEST(ApplyFilterEx, ProgressCountsRowsOfTheImage) {
  TestImage src = TestImage::Random(8, 10, 1), dst(8, 10);
  const Kernel k{};
  ProgressLog log;
  // Rectangle at x 1, y 2, 3 wide and 4 tall in an 8 x 10 picture.
  ASSERT_EQ(ApplyFilterEx(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 1, 2, 3, 4,
                          dst.pixels(), 0, 1, &log.surface, 2, 50),
            -1);
  // One call per row of the rectangle, rows 2..5.
  EXPECT_EQ(log.calls, 4);
  EXPECT_EQ(log.last_right, 12 + 400 * 5 / 10 / 2 + 200);  // row 5 of 10, second half
}

TEST(WindowSums, VectorFormsEqualThePortableOnes) {
  std::mt19937 rng(23);
  std::vector<uint8_t> data(4096);
  for (auto& b : data) b = uint8_t(rng());
  for (int trial = 0; trial < 50; ++trial) {
    // Up to 81 taps, the size of the 9 x 9 window.
    const size_t count = 1 + rng() % 81;
    const int32_t bytes = 1 + int32_t(rng() % 1000);
    std::vector<const uint8_t*> taps(count);
    std::vector<int32_t> weights(count);
    for (size_t t = 0; t < count; ++t) {
      // A tap start below 3000 plus at most 1000 bytes stays within the 4096 bytes of data.
      taps[t] = data.data() + rng() % 3000;
      weights[t] = int32_t(rng() % 2001) - 1000;
    }
    std::vector<uint16_t> a(static_cast<size_t>(bytes)), b(static_cast<size_t>(bytes));
    // Both forms must give the same 16-bit sums bit for bit.
    adjust::WindowSums16(taps.data(), weights.data(), count, bytes, a.data());
    adjust::baseline::WindowSums16(taps.data(), weights.data(), count, bytes, b.data());
    ASSERT_EQ(a, b);

    // The fade table has 65536 entries, one for each value a uint16_t can take.
    std::vector<double> fade(65536), offset(static_cast<size_t>(bytes));
    for (auto& f : fade) f = (int32_t(rng() % 200000) - 100000) / 97.0;
    for (auto& o : offset) o = int32_t(rng() % 101) - 50;
    std::vector<uint8_t> fa(static_cast<size_t>(bytes)), fb(static_cast<size_t>(bytes));
    const double strength = (int32_t(rng() % 500) - 100) / 100.0;
    adjust::FadeBytes(data.data(), a.data(), strength, fade.data(), offset.data(), bytes,
                      fa.data());
    adjust::baseline::FadeBytes(data.data(), a.data(), strength, fade.data(), offset.data(), bytes,
                                fb.data());
    ASSERT_EQ(fa, fb);
  }
}

// The rows are shared among threads in bands; the bytes must not depend on
// the split.
TEST(ApplyFilter, ThreadsGiveTheSameBytesAsOneThread) {
  std::mt19937 rng(24);
  const int32_t w = 203, h = 150;
  const TestImage src = TestImage::Random(w, h, 5);
  for (int i = 0; i < 16; ++i) {
    const Kernel kernel = RandomKernel(rng, kScales[i % 4]);
    const Params q = RandomParams(rng, kScales[i % 4]);
    // Whole-picture runs with 3 workers and with 1; shape % 2 because ApplyFilter has no step.
    auto whole = [&](int32_t workers) {
      ForcedWorkers forced(workers);
      void *oh, *op;
      EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), q.mode, kernel.data(), q.divisor,
                            q.strength, q.threshold, q.offset_bgr[2], q.offset_bgr[1],
                            q.offset_bgr[0], w, h, &oh, &op, q.shape % 2, nullptr, 1, 0),
                -1);
      return TestImage::Adopt(oh, op);
    };
    const Area a = RandomArea(rng, w, h, true);
    auto part = [&](int32_t workers) {
      ForcedWorkers forced(workers);
      // Both runs seed dst with 9, so pixels outside the rectangle must also match.
      TestImage dst = TestImage::Random(w, h, 9);
      EXPECT_EQ(
          ApplyFilterEx(src.header(), src.pixels(), q.mode, kernel.data(), q.divisor, q.strength,
                        q.threshold, q.offset_bgr[2], q.offset_bgr[1], q.offset_bgr[0], a.x, a.y,
                        a.w, a.h, dst.pixels(), q.shape, q.step, nullptr, 1, 0),
          -1);
      return dst;
    };
    ASSERT_EQ(Compare(whole(3), whole(1)).over, 0) << "case " << i;
    // Two workers and one must give the same rectangle and leave the same pixels untouched.
    ASSERT_EQ(Compare(part(2), part(1)).over, 0) << "case " << i << " shape " << q.shape;
  }
}

TEST(ApplyFilter, LargePictureSplitByItselfEqualsOneThread) {
  // Large enough for the automatic choice to use every core there is; the
  // unsharp mask of the sharpening step after a resize.
  const Kernel unsharp{1,  4, 6, 4,  1,  4,  16, 24, 16, 4, 6, 24, 36,
                       24, 6, 4, 16, 24, 16, 4,  1,  4,  6, 4, 1};
  const TestImage src = TestImage::Random(1500, 1400, 6);
  auto filter = [&]() {
    void *oh, *op;
    // Mode 1 at strength 180 gives 1.8 * o - 0.8 * f.
    EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), 1, unsharp.data(), 256, 180, 0, 0, 0, 0, 1500,
                          1400, &oh, &op, 0, nullptr, 1, 0),
              -1);
    return TestImage::Adopt(oh, op);
  };
  const TestImage automatic = filter();
  ForcedWorkers forced(1);
  EXPECT_EQ(Compare(automatic, filter()).over, 0);
}

TEST(ApplyFilter, ThreadsPaintProgressRowByRowFromTheCaller) {
  const TestImage src = TestImage::Random(60, 90, 3);
  Kernel k{};
  k[12] = 1;
  auto paint = [&](int32_t workers) {
    ForcedWorkers forced(workers);
    ProgressLog log;
    void *oh, *op;
    EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 60, 90, &oh,
                          &op, 0, &log.surface, 3, 20),
              -1);
    TestImage::Adopt(oh, op);
    // Progress must be reported from the calling thread only, even when workers share the rows.
    EXPECT_FALSE(log.other_thread);
    return log.rights;
  };
  const std::vector<int32_t> one = paint(1);
  // 90 rows give 90 reports, which must come in the same order for 3 workers as for 1.
  EXPECT_EQ(one.size(), 90u);
  EXPECT_EQ(paint(3), one);
}

TEST(WindowSums, RunsOfEqualWeightsAndFadesWithoutOffsetsEqualThePortableForms) {
  // The filter puts equal weights side by side; the vector sums add a run's
  // samples before multiplying.
  std::mt19937 rng(25);
  std::vector<uint8_t> data(4096);
  for (auto& b : data) b = uint8_t(rng());
  // Few distinct weights, 1 twice, so neighbours often repeat; sorting on odd trials groups equal
  // weights into runs.
  const int32_t few[] = {-300, -1, 1, 1, 4, 6, 36, 1000};
  for (int trial = 0; trial < 50; ++trial) {
    const size_t count = 1 + rng() % 81;
    const int32_t bytes = 1 + int32_t(rng() % 1000);
    std::vector<const uint8_t*> taps(count);
    std::vector<int32_t> weights(count);
    for (size_t t = 0; t < count; ++t) {
      taps[t] = data.data() + rng() % 3000;
      weights[t] = few[rng() % 8];
    }
    if (trial % 2) std::sort(weights.begin(), weights.end());
    std::vector<uint16_t> a(static_cast<size_t>(bytes)), b(static_cast<size_t>(bytes));
    adjust::WindowSums16(taps.data(), weights.data(), count, bytes, a.data());
    adjust::baseline::WindowSums16(taps.data(), weights.data(), count, bytes, b.data());
    ASSERT_EQ(a, b) << "trial " << trial;

    // Fades far beyond a byte either way, and no offsets.
    const double scales[] = {1, 1e5, 1e12, 3e300};
    std::vector<double> fade(65536);
    for (auto& f : fade) f = (int32_t(rng() % 200001) - 100000) / 97.0 * scales[rng() % 4];
    const double strength = (int32_t(rng() % 500) - 100) / 100.0 * scales[rng() % 3];
    std::vector<uint8_t> fa(static_cast<size_t>(bytes)), fb(static_cast<size_t>(bytes));
    // nullptr stands for no offsets.
    adjust::FadeBytes(data.data(), a.data(), strength, fade.data(), nullptr, bytes, fa.data());
    adjust::baseline::FadeBytes(data.data(), a.data(), strength, fade.data(), nullptr, bytes,
                                fb.data());
    ASSERT_EQ(fa, fb) << "trial " << trial;
  }
}

TEST(ApplyFilter, RefusesBadArguments) {
  TestImage src = TestImage::Random(6, 4, 1);
  const Kernel k{};
  void *oh, *op;
  // Width 7 is wider than the 6-pixel source and is refused.
  EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 7, 4, &oh, &op,
                        0, nullptr, 1, 0),
            0);
  // Width 0 is refused.
  EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), 0, k.data(), 1, 100, 0, 0, 0, 0, 0, 4, &oh, &op,
                        0, nullptr, 1, 0),
            0);
  // A null kernel is refused.
  EXPECT_EQ(ApplyFilter(src.header(), src.pixels(), 0, nullptr, 1, 100, 0, 0, 0, 0, 6, 4, &oh, &op,
                        0, nullptr, 1, 0),
            0);
}

}  // namespace
}  // namespace zanto::testing
