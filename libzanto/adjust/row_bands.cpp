#include "adjust/row_bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zanto::adjust {
namespace {

// Below a quarter megapixel per thread (a millisecond or so of work) starting
// the threads eats most of the gain.
constexpr int64_t kPixelsPerWorker = int64_t{1} << 18;
constexpr int32_t kMaxWorkers = 8;
// Bands small enough that a thread slowed by other work on the machine does
// not hold the others up, and large enough that a band's rows share their
// source lines in the cache.
constexpr int32_t kBandsPerWorker = 8;
constexpr int32_t kMaxBandRows = 32;

std::atomic<int32_t> g_forced{0};

}  // namespace

void ForceWorkers(int32_t count) { g_forced = std::max(count, 0); }

int32_t WorkersFor(int64_t pixels) {
  if (const int32_t forced = g_forced; forced > 0) return forced;
  const int64_t cores = std::max<int64_t>(std::thread::hardware_concurrency(), 1);
  return static_cast<int32_t>(
      std::clamp<int64_t>(std::min(pixels / kPixelsPerWorker, cores), 1, kMaxWorkers));
}

void RunRowBands(int32_t begin, int32_t end, int32_t workers,
                 const std::function<void(int32_t, int32_t, int32_t)>& work,
                 const std::function<void(int32_t)>& row_done) {
  const int32_t rows = end - begin;
  if (workers <= 1 || rows < 2) {
    for (int32_t row = begin; row < end; ++row) {
      work(0, row, row + 1);
      row_done(row);
    }
    return;
  }
  const int32_t band_rows = std::clamp(rows / (workers * kBandsPerWorker), 1, kMaxBandRows);
  const int32_t bands = (rows - 1) / band_rows + 1;
  auto first_row = [&](int32_t band) { return begin + band * band_rows; };
  auto end_row = [&](int32_t band) { return std::min(end, first_row(band) + band_rows); };

  std::atomic<int32_t> next{0};
  std::mutex mutex;
  std::condition_variable finished_one;
  std::vector<char> finished(static_cast<size_t>(bands), 0);
  auto run = [&](int32_t worker, int32_t band) {
    work(worker, first_row(band), end_row(band));
    {
      std::lock_guard lock(mutex);
      finished[static_cast<size_t>(band)] = 1;
    }
    finished_one.notify_one();
  };
  auto take_bands = [&](int32_t worker) {
    for (int32_t band; (band = next.fetch_add(1)) < bands;) run(worker, band);
  };

  std::vector<std::thread> threads;
  try {
    threads.reserve(static_cast<size_t>(workers - 1));
    for (int32_t w = 1; w < workers; ++w) threads.emplace_back(take_bands, w);
  } catch (...) {
    // Fewer threads than asked: the caller takes the bands nobody else does.
  }

  // The caller works too, and between its bands reports the rows of every
  // band finished so far in order.
  int32_t reported = 0;
  auto report_finished = [&](bool wait) {
    while (reported < bands) {
      {
        std::unique_lock lock(mutex);
        if (wait)
          finished_one.wait(lock, [&] { return finished[static_cast<size_t>(reported)] != 0; });
        else if (!finished[static_cast<size_t>(reported)])
          return;
      }
      for (int32_t row = first_row(reported); row < end_row(reported); ++row) row_done(row);
      ++reported;
    }
  };
  for (int32_t band; (band = next.fetch_add(1)) < bands;) {
    run(0, band);
    report_finished(false);
  }
  report_finished(true);
  for (std::thread& t : threads) t.join();
}

}  // namespace zanto::adjust
