// The integer arithmetic under the shrinks: exact rounded means, and sums
// wide enough for the tallest cells.
#include <gtest/gtest.h>

#include <random>

#include "core/resample_common.h"
#include "resample_test_util.h"

namespace zanto::testing {
namespace {

uint64_t ExactRoundedMean(uint64_t sum, uint64_t count) { return (2 * sum + count) / (2 * count); }

// Counts on both sides of the switch from the 64-bit product to the division,
// with sums at the ends of their range and at ties.
TEST(RoundedMean, IsExactForEveryCountAndSum) {
  std::mt19937_64 rng(5);
  std::vector<uint64_t> counts = {1, 2, 3, 4, 5, 6, 7, 12, 15, 16, 255, 256, 257, 65535, 65536};
  for (uint64_t c : {uint64_t{1} << 27, uint64_t{1} << 31, uint64_t{1} << 33})
    for (uint64_t d : {c - 3, c - 1, c, c + 1, c + 7}) counts.push_back(d);
  for (int k = 0; k < 200; ++k) counts.push_back(1 + rng() % (uint64_t{1} << 34));
  for (uint64_t count : counts) {
    const RoundedMean mean(count);
    std::vector<uint64_t> sums = {0, 255 * count, count / 2, count / 2 + 1,
                                  254 * count + count / 2};
    for (uint64_t level = 0; level < 255; ++level) {
      sums.push_back(level * count + count / 2);  // at or next to a half
      sums.push_back(level * count + (count + 1) / 2);
      sums.push_back(level * count + count - 1);
    }
    for (int k = 0; k < 100; ++k) sums.push_back(rng() % (255 * count + 1));
    for (uint64_t sum : sums)
      ASSERT_EQ(mean(sum), ExactRoundedMean(sum, count)) << sum << " / " << count;
  }
}

TEST(Divider, IsExactNearMultiples) {
  std::mt19937_64 rng(6);
  for (int k = 0; k < 1000; ++k) {
    const uint64_t d = 1 + rng() % (uint64_t{1} << 36);
    const Divider divide(d);
    const uint64_t q = rng() % 600;
    for (uint64_t x : {q * d, q * d + 1, q * d + d - 1, q * d + d / 2})
      ASSERT_EQ(divide(x), x / d) << x << " / " << d;
  }
}

// A cell of more than 16.8 million rows overflows 32-bit column sums; the
// whole column then averages into one pixel.
TEST(WideSums, TallestCellsAverageExactly) {
  const int32_t h = 17'000'000;
  TestImage src(1, h);
  std::mt19937 rng(8);
  uint64_t sum[3] = {0, 0, 0};
  for (int32_t y = 0; y < h; ++y) {
    const Bgr p{uint8_t(rng()), uint8_t(200 + rng() % 56), uint8_t(rng() % 8)};
    src.set(0, y, p);
    sum[0] += p.b;
    sum[1] += p.g;
    sum[2] += p.r;
  }
  const Bgr want{uint8_t(ExactRoundedMean(sum[0], h)), uint8_t(ExactRoundedMean(sum[1], h)),
                 uint8_t(ExactRoundedMean(sum[2], h))};
  for (Resampler op : {DoZantoM1a, DoZantoM2b}) {
    const TestImage got = Resample(op, src, {"", 1, h, 1, 1}, {1, 1, 0, 0, {}});
    EXPECT_EQ(got.at(0, 0), want);
  }
}

}  // namespace
}  // namespace zanto::testing
