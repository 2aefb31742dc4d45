/*
 * Tests the median noise filter, the mosaic and the colour inversion of zanto against plain
 * reference versions written here, plus the selection networks behind the median. The references
 * work per pixel and channel with neighbours clamped to the picture's edge. Each tool writes only
 * inside the given rectangle of the destination, so dst starts random, its clone is patched by the
 * reference, and the two are compared. NoiseCut, MosaicBitmap and ColInvBitmap take a progress
 * pointer and two more numbers after the destination; most calls pass nullptr, 1 and 0.
 */
#include <gtest/gtest.h>

#include <array>

#include "adjust/selection_network.h"
#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

using Mask = std::array<int32_t, 25>;

// ---- The selection networks ----

TEST(SelectionNetwork, PicksTheRankForEverySize) {
  std::mt19937 rng(31);
  for (int n = 1; n <= 25; ++n)
    for (int rank = 0; rank < n; ++rank) {
      // Each network entry is a compare-exchange of positions low and high; after all of them,
      // position rank must hold the value of that rank in sorted order.
      const auto network = adjust::SelectionNetwork(n, rank);
      for (int trial = 0; trial < 200; ++trial) {
        std::vector<uint8_t> v(static_cast<size_t>(n), 0);
        // Odd trials draw from 0..3, so most lists hold repeated values.
        for (auto& x : v) x = uint8_t(rng() % (trial % 2 ? 4 : 256));  // ties too
        std::vector<uint8_t> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        for (const auto& c : network)
          if (v[c.low] > v[c.high]) std::swap(v[c.low], v[c.high]);
        ASSERT_EQ(v[size_t(rank)], sorted[size_t(rank)]) << n << " " << rank;
      }
    }
}

TEST(SelectionNetwork, GrowsFarSlowerThanTheSquare) {
  // The 5 x 5 median: an exchange sort needs 300 comparisons.
  EXPECT_LT(adjust::SelectionNetwork(25, 12).size(), 160u);
  EXPECT_LT(adjust::SelectionNetwork(9, 4).size(), 30u);
}

// ---- NoiseCut ----

void ReferenceMedian(const TestImage& src, TestImage& dst, const Mask& mask, bool inner3,
                     const Area& a) {
  const int32_t W = src.width(), H = src.height();
  // inner3 limits sampling to rows and columns 1..3 of the 5 x 5 mask.
  const int32_t first = inner3 ? 1 : 0, last = inner3 ? 3 : 4;
  for (int32_t i = a.y; i < std::min(a.y + a.h, H); ++i)
    for (int32_t j = a.x; j < std::min(a.x + a.w, W); ++j) {
      std::vector<int> lists[3];
      for (int32_t k = first; k <= last; ++k)
        for (int32_t l = first; l <= last; ++l) {
          // Only entries equal to 1 count; any other value, negative ones too, is skipped.
          if (mask[size_t(k * 5 + l)] != 1) continue;
          // Mask entry (k, l) samples the offset (l - 2, k - 2), clamped to the edge.
          const Bgr p = src.at(std::clamp(j + l - 2, 0, W - 1), std::clamp(i + k - 2, 0, H - 1));
          lists[0].push_back(p.b), lists[1].push_back(p.g), lists[2].push_back(p.r);
        }
      uint8_t v[3];
      for (int c = 0; c < 3; ++c) {
        auto& x = lists[c];
        for (size_t u = 0; u < x.size(); ++u)  // a plain exchange sort
          for (size_t t = u + 1; t < x.size(); ++t)
            if (x[t] < x[u]) std::swap(x[t], x[u]);
        // Takes the lower middle, so 4 samples give the second smallest.
        v[c] = uint8_t(x[(x.size() - 1) / 2]);
      }
      dst.set(j, i, {v[0], v[1], v[2]});
    }
}

// The masks of the noise tool, and random ones.
Mask ToolMask(int strength) {
  const int levels[25] = {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 4,
                          4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0};
  Mask m;
  // An entry counts when its level exceeds 4 - strength: strength 1 gives the centre and its four
  // neighbours, 2 the inner 3 x 3, 3 thirteen entries and 4 all but the four corners.
  for (size_t i = 0; i < 25; ++i) m[i] = levels[i] > 4 - strength ? 1 : 0;
  return m;
}

TEST(NoiseCut, MatchesTheReferenceForToolAndRandomMasks) {
  std::mt19937 rng(32);
  for (int i = 0; i < 400; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    Mask mask;
    bool inner3;
    if (i % 2 == 0) {
      const int strength = 1 + i / 2 % 4;
      mask = ToolMask(strength);
      // Strengths 1 and 2 stay inside the inner 3 x 3, so inner3 is set for them.
      inner3 = strength <= 2;
    } else {
      inner3 = rng() % 3 == 0;
      for (auto& m : mask) m = rng() % 2 ? 1 : int32_t(rng() % 5) - 1;  // 1 counts, others not
      // The centre always counts, so no sample list is empty.
      mask[12] = 1;
    }
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage want = dst.Clone();
    const Area a = RandomArea(rng, w, h, true);
    ASSERT_EQ(NoiseCut(src.header(), src.pixels(), mask.data(), a.x, a.y, a.w, a.h, dst.pixels(),
                       inner3, nullptr, 1, 0),
              -1);
    ReferenceMedian(src, want, mask, inner3, a);
    ASSERT_EQ(Compare(dst, want).over, 0) << "case " << i;
  }
}

TEST(NoiseCut, FourSamplesGiveTheSecondSmallest) {
  Mask mask{};
  mask[7] = mask[11] = mask[13] = mask[17] = 1;  // up, left, right, down
  TestImage src(3, 3), dst(3, 3);
  src.set(1, 2, {10, 40, 200});
  src.set(0, 1, {20, 30, 100});
  src.set(2, 1, {30, 20, 150});
  src.set(1, 0, {40, 10, 250});
  ASSERT_EQ(
      NoiseCut(src.header(), src.pixels(), mask.data(), 1, 1, 1, 1, dst.pixels(), 1, nullptr, 1, 0),
      -1);
  // Blues 10, 20, 30, 40 give 20, greens 40, 30, 20, 10 give 20 and reds 200, 100, 150, 250 give
  // 150, each from a different pixel.
  EXPECT_EQ(dst.at(1, 1), (Bgr{20, 20, 150}));  // channels chosen on their own
}

TEST(NoiseCut, RefusesAnEmptyMask) {
  Mask mask{};
  // With inner3 set the corner is ignored, leaving no samples, so the call answers 0.
  mask[0] = 1;  // outside the inner 3 x 3
  TestImage src(3, 3), dst(3, 3);
  EXPECT_EQ(
      NoiseCut(src.header(), src.pixels(), mask.data(), 0, 0, 3, 3, dst.pixels(), 1, nullptr, 1, 0),
      0);
}

// ---- MosaicBitmap ----

void ReferenceMosaic(const TestImage& src, TestImage& dst, int32_t size, const Area& a) {
  const int32_t xe = std::min(a.x + a.w, src.width()), ye = std::min(a.y + a.h, src.height());
  // Tiles step from the rectangle's corner, not the picture's, and are cut at the rectangle's and
  // the picture's edges.
  for (int32_t ty = a.y; ty < ye; ty += size)
    for (int32_t tx = a.x; tx < xe; tx += size) {
      int sum[3] = {}, n = 0;
      for (int32_t y = ty; y < std::min(ty + size, ye); ++y)
        for (int32_t x = tx; x < std::min(tx + size, xe); ++x) {
          const Bgr p = src.at(x, y);
          sum[0] += p.b, sum[1] += p.g, sum[2] += p.r, ++n;
        }
      Bgr mean;
      // Each channel's mean is rounded half up.
      mean.b = uint8_t(std::min(255, int(std::floor(double(sum[0]) / n + 0.5))));
      mean.g = uint8_t(std::min(255, int(std::floor(double(sum[1]) / n + 0.5))));
      mean.r = uint8_t(std::min(255, int(std::floor(double(sum[2]) / n + 0.5))));
      for (int32_t y = ty; y < std::min(ty + size, ye); ++y)
        for (int32_t x = tx; x < std::min(tx + size, xe); ++x) dst.set(x, y, mean);
    }
}

TEST(MosaicBitmap, MatchesTheReference) {
  std::mt19937 rng(33);
  for (int i = 0; i < 300; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    const int32_t size = 1 + rng() % 9;
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage want = dst.Clone();
    const Area a = RandomArea(rng, w, h, true);
    ASSERT_EQ(MosaicBitmap(src.header(), src.pixels(), size, a.x, a.y, a.w, a.h, dst.pixels(),
                           nullptr, 1, 0),
              -1);
    ReferenceMosaic(src, want, size, a);
    ASSERT_EQ(Compare(dst, want).over, 0) << "case " << i;
  }
}

TEST(MosaicBitmap, TilesStartAtTheCornerAndAreCut) {
  // 10 wide with blocks of 4: tiles of 4, 4 and 2 columns.
  TestImage src(12, 1), dst(12, 1);
  for (int32_t x = 0; x < 12; ++x) src.set(x, 0, {uint8_t(x * 10), 0, 0});
  ASSERT_EQ(MosaicBitmap(src.header(), src.pixels(), 4, 1, 0, 10, 1, dst.pixels(), nullptr, 1, 0),
            -1);
  // Blues 10..40 average 25, 50..80 give 65, and 90 and 100 give 95; columns 0 and 11 lie outside
  // the rectangle and stay 0.
  const uint8_t want[12] = {0, 25, 25, 25, 25, 65, 65, 65, 65, 95, 95, 0};
  for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(dst.at(x, 0).b, want[x]) << x;
}

TEST(MosaicBitmap, BlockOfOneCopiesAndProgressFollowsBands) {
  TestImage src = TestImage::Random(9, 9, 3), dst(9, 9);
  ProgressLog log;
  ASSERT_EQ(
      MosaicBitmap(src.header(), src.pixels(), 1, 0, 0, 9, 9, dst.pixels(), &log.surface, 1, 0),
      -1);
  EXPECT_EQ(Compare(dst, src).over, 0);
  // One progress call per band; with blocks of 1 every row is a band.
  EXPECT_EQ(log.calls, 9);
  log = {};
  // Assigning {} also cleared surface.user, which must point back at the log.
  log.surface.user = &log;
  ASSERT_EQ(
      MosaicBitmap(src.header(), src.pixels(), 4, 0, 1, 9, 8, dst.pixels(), &log.surface, 1, 0),
      -1);
  // Rows 1..8 in blocks of 4 make two bands, from rows 1 and 5.
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.last_right, 12 + 400 * 5 / 9);  // the second band starts at row 5
}

// ---- ColInvBitmap ----

TEST(ColInvBitmap, InvertsTheRectangleAndTwiceRestoresIt) {
  std::mt19937 rng(34);
  for (int i = 0; i < 100; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage before = dst.Clone();
    const Area a = RandomArea(rng, w, h, true);
    ASSERT_EQ(
        ColInvBitmap(src.header(), src.pixels(), a.x, a.y, a.w, a.h, dst.pixels(), nullptr, 1, 0),
        -1);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const Bgr s = src.at(x, y);
        const Bgr want = InArea(a, x, y)
                             ? Bgr{uint8_t(255 - s.b), uint8_t(255 - s.g), uint8_t(255 - s.r)}
                             : before.at(x, y);
        ASSERT_EQ(dst.at(x, y), want);
      }
    // back starts as a copy of src, so it already matches outside the rectangle, and inside the
    // second inversion must restore it.
    TestImage back = src.Clone();
    ASSERT_EQ(
        ColInvBitmap(dst.header(), dst.pixels(), a.x, a.y, a.w, a.h, back.pixels(), nullptr, 1, 0),
        -1);
    EXPECT_EQ(Compare(back, src).over, 0);
  }
}

}  // namespace
}  // namespace zanto::testing
