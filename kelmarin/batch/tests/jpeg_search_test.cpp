#include <gtest/gtest.h>

#include <vector>

#include "batch/jpeg_output.h"

namespace kelmarin {
namespace {

// A file size that grows with the quality, as JPEG sizes do.
struct FakeProbe {
  explicit FakeProbe(std::function<int64_t(int32_t)> s) : size(std::move(s)) {}
  std::function<int64_t(int32_t)> size;
  std::vector<int32_t> tried;
  std::function<int64_t(int32_t)> Fn() {
    return [this](int32_t q) {
      tried.push_back(q);
      return size(q);
    };
  }
};

TEST(TargetSizeSearch, LimitOffProbesNothing) {
  FakeProbe p{[](int32_t q) { return 1000 * q; }};
  SizeSearch r = TargetSizeSearch(80, false, 5000, false, p.Fn());
  EXPECT_EQ(r.quality, 80);
  EXPECT_TRUE(p.tried.empty());
}

TEST(TargetSizeSearch, FittingQualityIsKept) {
  FakeProbe p{[](int32_t q) { return 1000 * q; }};
  SizeSearch r = TargetSizeSearch(80, true, 80000, false, p.Fn());
  EXPECT_EQ(r.quality, 80);
  EXPECT_EQ(p.tried, std::vector<int32_t>{80});
}

// The best quality below the limit, for any limit, when sizes grow with quality.
TEST(TargetSizeSearch, FindsTheHighestQualityBelowTheLimit) {
  for (int64_t limit = 3000; limit <= 101000; limit += 997) {
    FakeProbe p{[](int32_t q) { return 1000 * q + 500; }};
    SizeSearch r = TargetSizeSearch(100, true, limit, false, p.Fn());
    // No size equals a limit of this walk, so the best is the largest q below it.
    const int32_t expected = std::min<int32_t>(100, static_cast<int32_t>((limit - 500) / 1000));
    EXPECT_EQ(r.quality, expected) << limit;
    EXPECT_LE(p.tried.size(), 11u);
    EXPECT_EQ(r.padding, 0);
  }
}

TEST(TargetSizeSearch, ExactSizePadsTheRest) {
  FakeProbe p{[](int32_t q) { return 1000 * q + 500; }};
  SizeSearch r = TargetSizeSearch(90, true, 42000, true, p.Fn());
  // Goal 41995: quality 41 gives 41500, padding 41995 - 41500 + 1 = 496;
  // the writer adds 4 bytes of marker and length: 41500 + 496 + 4 = 42000.
  EXPECT_EQ(r.quality, 41);
  EXPECT_EQ(r.padding, 496);
  EXPECT_GT(p.tried.size(), 1u);
}

TEST(TargetSizeSearch, HittingTheGoalInTheHalvingPhaseEndsAtOnce) {
  FakeProbe p{[](int32_t q) { return 200 * q; }};
  SizeSearch r = TargetSizeSearch(90, true, 15005, true, p.Fn());  // 75 gives 15000 = T - 5
  EXPECT_EQ(r.quality, 75);
  EXPECT_EQ(r.padding, 1);
  EXPECT_EQ(p.tried, (std::vector<int32_t>{90, 50, 75}));
}

// 50 fits, then 75, 63, 57 and 54 do not; the walk down from 54 stops at 51
// without a fit, and 50 must still win over a file above the limit.
TEST(TargetSizeSearch, NeverEndsAboveTheLimitWhenAQualityFitted) {
  FakeProbe p{[](int32_t q) { return 1000 * q + 500; }};
  SizeSearch r = TargetSizeSearch(100, true, 50856, false, p.Fn());
  EXPECT_EQ(r.quality, 50);
  SizeSearch exact = TargetSizeSearch(100, true, 50861, true, p.Fn());
  EXPECT_EQ(exact.quality, 50);
  EXPECT_EQ(exact.padding, 50861 - 50500 - 4);
}

TEST(TargetSizeSearch, TooLargeEvenAtLowQualityGivesNoPadding) {
  FakeProbe p{[](int32_t q) { return 100000 + q; }};
  SizeSearch r = TargetSizeSearch(80, true, 5000, true, p.Fn());
  EXPECT_EQ(r.padding, 0);
  EXPECT_EQ(r.quality, p.tried.back());
  EXPECT_GE(r.quality, 1);
}

TEST(TargetSizeSearch, FailedProbeCountsAsFitting) {
  FakeProbe p{[](int32_t) { return int64_t{0}; }};
  SizeSearch r = TargetSizeSearch(80, true, 5000, false, p.Fn());
  EXPECT_EQ(r.quality, 80);
}

TEST(OptionsRecord, SamplingFactorsFromTheTicks) {
  JpegSettings j;  // all four ticks
  JpegRecord r = BuildOptionsRecord(j);
  EXPECT_EQ((std::vector<int>{r.options.y_h, r.options.y_v, r.options.cb_h, r.options.cb_v,
                              r.options.cr_h, r.options.cr_v}),
            (std::vector<int>{2, 2, 1, 1, 1, 1}));
  j.subsample_cb_x = j.subsample_cb_y = j.subsample_cr_x = j.subsample_cr_y = 0;
  r = BuildOptionsRecord(j);
  EXPECT_EQ((std::vector<int>{r.options.y_h, r.options.y_v, r.options.cb_h, r.options.cb_v}),
            (std::vector<int>{1, 1, 1, 1}));
  j.subsample_cb_y = j.subsample_cr_y = 1;  // only the vertical ticks
  r = BuildOptionsRecord(j);
  EXPECT_EQ((std::vector<int>{r.options.y_h, r.options.y_v, r.options.cb_h, r.options.cb_v,
                              r.options.cr_h, r.options.cr_v}),
            (std::vector<int>{1, 2, 1, 1, 1, 1}));
  EXPECT_STREQ(r.options.comment, "");
  j.comment = "縮小";
  JpegRecord copy = BuildOptionsRecord(j);
  JpegRecord moved = copy;
  EXPECT_STREQ(moved.options.comment, "縮小");
}

}  // namespace
}  // namespace kelmarin
