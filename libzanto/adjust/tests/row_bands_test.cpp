/*
 * Checks RunRowBands, which splits a row range among workers and reports rows back, and
 * WorkersFor, which picks the worker count. Each case records with atomics how often each row was
 * done and whether a worker ran two bands at once. It then checks that reports came on the calling
 * thread, in ascending order, each after its row was done.
 */
#include "adjust/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "adjust_testing.h"

namespace zanto::testing {
namespace {

struct BandCase {
  int32_t begin, end, workers;
};

class RowBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(RowBands, DoEveryRowOnceAndReportItInOrderOnTheCaller) {
  const BandCase c = GetParam();
  const size_t rows = static_cast<size_t>(std::max(c.end, 0));
  // Sized end + 1 and zero-initialised; rows below begin must stay 0, so work outside the range
  // shows up.
  std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[rows + 1]());
  std::unique_ptr<std::atomic<bool>[]> busy(new std::atomic<bool>[size_t(c.workers)]());
  std::atomic<bool> overlap{false}, bad_worker{false};
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int32_t> reported;
  bool off_thread = false, unfinished = false;
  adjust::RunRowBands(
      c.begin, c.end, c.workers,
      [&](int32_t worker, int32_t first, int32_t end) {
        // Worker indices must lie in 0 to workers - 1, or be 0 alone when workers is below 1.
        if (worker < 0 || worker >= std::max(c.workers, 1)) {
          bad_worker = true;
          return;
        }
        if (busy[size_t(worker)].exchange(true)) overlap = true;
        for (int32_t row = first; row < end; ++row) ++done[size_t(row)];
        busy[size_t(worker)] = false;
      },
      [&](int32_t row) {
        if (std::this_thread::get_id() != caller) off_thread = true;
        if (done[size_t(row)] != 1) unfinished = true;
        reported.push_back(row);
      });
  EXPECT_FALSE(bad_worker);
  EXPECT_FALSE(overlap) << "two bands of one worker at once";
  EXPECT_FALSE(off_thread);
  EXPECT_FALSE(unfinished) << "a row reported before its band was done";
  std::vector<int32_t> want;
  for (int32_t row = c.begin; row < c.end; ++row) want.push_back(row);
  EXPECT_EQ(reported, want);
  for (int32_t row = 0; row < c.end; ++row)
    ASSERT_EQ(done[size_t(row)], row >= c.begin ? 1 : 0) << "row " << row;
}

// {7, 7, 2} is an empty range: no band work and no reports.
INSTANTIATE_TEST_SUITE_P(Cases, RowBands,
                         ::testing::Values(BandCase{0, 1, 4}, BandCase{0, 2, 2}, BandCase{5, 6, 3},
                                           BandCase{7, 7, 2}, BandCase{0, 100, 1},
                                           BandCase{3, 1000, 2}, BandCase{0, 1000, 3},
                                           BandCase{0, 37, 8}, BandCase{1, 4000, 8}));

TEST(WorkersFor, SmallPicturesUseOneThreadAndForcingOverrides) {
  EXPECT_EQ(adjust::WorkersFor(1), 1);
  EXPECT_EQ(adjust::WorkersFor(640 * 480), 1);
  // hardware_concurrency may return 0, hence the max with 1 below; ForcedWorkers overrides the
  // choice only within its scope.
  const int32_t big = adjust::WorkersFor(int64_t{1} << 40);
  EXPECT_GE(big, 1);
  EXPECT_LE(big, std::max<int32_t>(std::thread::hardware_concurrency(), 1));
  {
    ForcedWorkers forced(5);
    EXPECT_EQ(adjust::WorkersFor(1), 5);
  }
  EXPECT_EQ(adjust::WorkersFor(1), 1);
}

}  // namespace
}  // namespace zanto::testing
