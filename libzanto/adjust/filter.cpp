#include "adjust/filter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "adjust/row_bands.h"
#include "adjust/window_sums.h"

namespace zanto::adjust {
namespace {

// Weighted sums are exact integers (81 products of a 32-bit weight and a byte
// stay far below 2^53), so summing in integers gives the double sum bit for
// bit. The arithmetic after the sum stays in double, step by step as defined.
struct Arithmetic {
  double divisor, s;
  bool subtractive;
  double offset[3];  // blue, green, red

  double Filtered(int64_t sum) const { return static_cast<double>(sum) / divisor; }
  uint8_t operator()(int64_t sum, uint8_t own, int c) const {
    const double f = Filtered(sum);
    double v = subtractive ? s * own - (s - 1) * f : f;
    v = v + offset[c];
    return RoundToByte(v);
  }
};

constexpr int64_t kMaxTable = int64_t{1} << 16;
constexpr int32_t kChunk = 3 * 256;  // whole pixels and whole vector blocks

// The same values for a range of at most 65536 sums from tables computed once
// by the same expressions, indexed by the sum less the smallest possible sum:
// no division per byte.
struct Tables {
  uint16_t low;                    // the smallest sum, modulo 2^16
  std::vector<uint8_t> direct[3];  // per channel: index -> byte
  std::vector<double> fade;        // index -> (s - 1) * f
  double offsets[kChunk];          // the channel offsets along a run
  bool no_offsets = false;         // adding 0 changes no byte
};

// Writes the new bytes of a run; a pixel whose three new values all lie
// strictly within the threshold of the old ones keeps the old.
void Settle(const uint8_t* own, const uint8_t* fresh, uint8_t* out, int32_t bytes,
            int32_t threshold) {
  if (threshold <= 0) {
    std::memcpy(out, fresh, static_cast<size_t>(bytes));
    return;
  }
  for (int32_t b = 0; b < bytes; b += 3) {
    const bool keep = std::abs(fresh[b] - own[b]) < threshold &&
                      std::abs(fresh[b + 1] - own[b + 1]) < threshold &&
                      std::abs(fresh[b + 2] - own[b + 2]) < threshold;
    std::memcpy(out + b, keep ? own + b : fresh + b, 3);
  }
}

// The tables for a range of at most 65536 sums, or none: computed once and
// shared by the threads.
std::unique_ptr<const Tables> MakeTables(const Arithmetic& arithmetic, int64_t low, int64_t high) {
  if (high - low + 1 > kMaxTable) return nullptr;
  auto t = std::make_unique<Tables>();
  t->low = static_cast<uint16_t>(low);
  const size_t size = static_cast<size_t>(high - low + 1);
  if (arithmetic.subtractive) {
    for (int32_t b = 0; b < kChunk; ++b) t->offsets[b] = arithmetic.offset[b % 3];
    t->no_offsets = std::all_of(std::begin(arithmetic.offset), std::end(arithmetic.offset),
                                [](double o) { return o == 0; });
    t->fade.resize(size);
    for (size_t i = 0; i < size; ++i)
      t->fade[i] = (arithmetic.s - 1) * arithmetic.Filtered(low + int64_t(i));
  } else {
    for (int c = 0; c < 3; ++c) {
      t->direct[c].resize(size);
      for (size_t i = 0; i < size; ++i) t->direct[c][i] = arithmetic(low + int64_t(i), 0, c);
    }
  }
  return t;
}

// The filter of runs of one row; one for each thread, as it keeps the sums of
// the current run.
class RowFilter {
 public:
  RowFilter(std::span<const int32_t> weights, const Arithmetic& arithmetic, const Tables* tables,
            int64_t low, int64_t high, int32_t threshold)
      : weights_(weights), arithmetic_(arithmetic), tables_(tables), threshold_(threshold) {
    if (!tables_) wide_ = std::max(-low, high) > std::numeric_limits<int32_t>::max() ? 64 : 32;
  }

  void operator()(const uint8_t* const* taps, const uint8_t* own, uint8_t* out, int32_t bytes) {
    uint8_t fresh[kChunk];
    const uint8_t* chunk_taps[81 * 2];
    const size_t count = weights_.size();
    for (int32_t s = 0; s < bytes; s += kChunk) {
      const int32_t n = std::min(kChunk, bytes - s);
      for (size_t t = 0; t < count; ++t) chunk_taps[t] = taps[t] + s;
      const uint8_t* o = own + s;
      if (tables_) {
        WindowSums16(chunk_taps, weights_.data(), count, n, sums16_);
        MapTables(o, fresh, n);
      } else if (wide_ == 32) {
        WindowSums32(chunk_taps, weights_.data(), count, n, sums32_);
        for (int32_t b = 0; b < n; b += 3)
          for (int c = 0; c < 3; ++c) fresh[b + c] = arithmetic_(sums32_[b + c], o[b + c], c);
      } else {
        WindowSums64(chunk_taps, weights_.data(), count, n, sums64_);
        for (int32_t b = 0; b < n; b += 3)
          for (int c = 0; c < 3; ++c) fresh[b + c] = arithmetic_(sums64_[b + c], o[b + c], c);
      }
      Settle(o, fresh, out + s, n, threshold_);
    }
  }

 private:
  void MapTables(const uint8_t* own, uint8_t* fresh, int32_t n) const {
    const Tables& t = *tables_;
    auto at = [&](int32_t b) { return static_cast<uint16_t>(sums16_[b] - t.low); };
    if (!arithmetic_.subtractive) {
      for (int32_t b = 0; b < n; b += 3)
        for (int c = 0; c < 3; ++c) fresh[b + c] = t.direct[c][at(b + c)];
      return;
    }
    uint16_t index[kChunk];
    for (int32_t b = 0; b < n; ++b) index[b] = static_cast<uint16_t>(sums16_[b] - t.low);
    FadeBytes(own, index, arithmetic_.s, t.fade.data(), t.no_offsets ? nullptr : t.offsets, n,
              fresh);
  }

  std::span<const int32_t> weights_;
  Arithmetic arithmetic_;
  const Tables* tables_;
  int32_t threshold_;
  int wide_ = 0;
  uint16_t sums16_[kChunk];
  int32_t sums32_[kChunk];
  int64_t sums64_[kChunk];
};

}  // namespace

void Filter(const Picture& p, const uint8_t* src, uint8_t* dst, const Rect& rect,
            std::span<const Weight> taps, const FilterSettings& settings, zanto_surface* progress,
            int32_t stages, int32_t start, int32_t progress_rows) {
  // Equal weights side by side, so that their samples are added before one
  // multiplication.
  std::vector<Weight> sorted(taps.begin(), taps.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Weight& a, const Weight& b) { return a.weight < b.weight; });
  std::vector<Offset> offsets;
  std::vector<int32_t> weights;
  int64_t low = 0, high = 0;  // the range of the weighted sums, whatever the order
  for (const Weight& t : sorted) {
    offsets.push_back(t.offset);
    weights.push_back(t.weight);
    (t.weight < 0 ? low : high) += int64_t{t.weight} * 255;
  }
  const Arithmetic arithmetic{
      settings.divisor == 0 ? 0.000001 : static_cast<double>(settings.divisor),
      settings.strength / 100.0,
      settings.mode == 1,
      {double(settings.offset[0]), double(settings.offset[1]), double(settings.offset[2])}};
  const auto tables = MakeTables(arithmetic, low, high);
  struct Worker {
    Neighbourhood hood;
    RowFilter filter;
  };
  std::vector<std::unique_ptr<Worker>> workers(
      static_cast<size_t>(WorkersFor(int64_t{rect.width()} * rect.height())));
  for (auto& w : workers)
    w = std::make_unique<Worker>(
        Worker{Neighbourhood(p, src, offsets),
               RowFilter(weights, arithmetic, tables.get(), low, high, settings.threshold)});
  RunRowBands(
      rect.y, rect.y_end, static_cast<int32_t>(workers.size()),
      [&](int32_t worker, int32_t first, int32_t end) {
        Worker& w = *workers[static_cast<size_t>(worker)];
        for (int32_t row = first; row < end; ++row)
          w.hood.Row(row, rect.x, rect.x_end, dst, w.filter);
      },
      [&](int32_t row) { PaintProgress(progress, stages, start, row, progress_rows); });
}

}  // namespace zanto::adjust
