// High-quality shrink by exact area coverage. On each axis scaled pixel k
// covers the source interval [k s/d, (k+1) s/d); measured in units of g/d of
// a source pixel, g = gcd(s, d), its bounds are the integers k s/g and
// (k+1) s/g, so every coverage weight is an integer and the average is an
// exact fraction with denominator (src_w/g_w) × (src_h/g_h). The rows are
// weighted into one accumulator row, then each scaled pixel weights its
// columns of that row through a table of taps.
#include <numeric>
#include <vector>

#include "resample_common.h"
#include "zanto.h"

namespace zanto {
namespace {

// One axis in its smallest whole units: s source pixels to d scaled ones. The
// bounds k s and the pixel edges (multiples of d) are all multiples of
// gcd(s, d), so dividing both by it keeps every footprint and scales every
// weight down alike; the smaller weights keep the sums in narrower integers
// (4000 to 1600 weighs by 5 and 2 instead of 4000 and 1600).
struct Axis {
  int64_t s = 1, d = 1;
};

Axis Reduced(int64_t s, int64_t d) {
  const int64_t g = std::gcd(s, d);
  return {s / g, d / g};
}

// The source pixels a scaled pixel covers on one axis, with the weights of
// the two end pixels; the pixels between are covered whole (weight d).
struct Footprint {
  int32_t first = 0, last = 0;
  uint32_t first_weight = 0, last_weight = 0;
};

// Footprint of scaled pixel k (0 <= k < scaled size) on the axis.
Footprint FootprintOf(int64_t k, Axis a) {
  const int64_t lo = k * a.s;
  const int64_t hi = lo + a.s;
  Footprint f;
  f.first = static_cast<int32_t>(lo / a.d);
  f.last = static_cast<int32_t>((hi - 1) / a.d);
  if (f.first == f.last) {
    f.first_weight = static_cast<uint32_t>(a.s);
  } else {
    f.first_weight = static_cast<uint32_t>((f.first + 1) * a.d - lo);
    f.last_weight = static_cast<uint32_t>(hi - f.last * a.d);
  }
  return f;
}

// acc = Σ weight × row over the footprint's rows, for n bytes from column
// `begin` of each row.
template <typename Acc>
void WeighRows(const Placement& p, Axis rows, const Footprint& f, int64_t begin, size_t n,
               Acc* acc) {
  const uint8_t* first = p.Row(f.first) + begin * 3;
  const Acc first_weight = static_cast<Acc>(f.first_weight);
  if (f.first == f.last) {
    for (size_t k = 0; k < n; ++k) acc[k] = static_cast<Acc>(first_weight * first[k]);
    return;
  }
  // The whole rows between take one multiplication in all.
  SumRows(first + p.src_stride, p.src_stride, f.last - f.first - 1, n, acc);
  const uint8_t* last = p.Row(f.last) + begin * 3;
  const Acc whole = static_cast<Acc>(rows.d);
  const Acc last_weight = static_cast<Acc>(f.last_weight);
  for (size_t k = 0; k < n; ++k)
    acc[k] = static_cast<Acc>(acc[k] * whole + first_weight * first[k] + last_weight * last[k]);
}

// The same loops built for AVX2, where 32-bit products and twice the lanes
// make the weighing of a row close to twice as fast.
template <typename Acc>
__attribute__((target("avx2"), flatten)) void WeighRowsAvx2(const Placement& p, Axis rows,
                                                            const Footprint& f, int64_t begin,
                                                            size_t n, Acc* acc) {
  WeighRows(p, rows, f, begin, n, acc);
}

template <typename Acc>
using RowWeigher = void (*)(const Placement&, Axis, const Footprint&, int64_t, size_t, Acc*);

template <typename Acc>
RowWeigher<Acc> PickRowWeigher() {
  return __builtin_cpu_supports("avx2") ? WeighRowsAvx2<Acc> : WeighRows<Acc>;
}

// The column footprints as taps: scaled pixel j reads `taps` accumulator
// pixels from first[j] with weights weight[j × taps ...], zero past its own
// footprint, so every pixel runs the same loop whatever its footprint.
template <typename Sum>
struct ColumnTaps {
  std::vector<int64_t> first;  // accumulator pixel, from the span's start
  std::vector<Sum> weight;
  size_t taps = 1;
  int64_t span_begin = 0, span_end = 0;  // source columns read
};

template <typename Sum>
ColumnTaps<Sum> BuildTaps(const Placement& p, const Region& r, Axis columns) {
  ColumnTaps<Sum> t;
  std::vector<Footprint> f;
  f.reserve(static_cast<size_t>(r.col_end - r.col_begin));
  for (int64_t j = r.col_begin; j < r.col_end; ++j)
    f.push_back(FootprintOf(j - p.offset_x, columns));
  if (f.empty()) return t;
  t.span_begin = f.front().first;
  t.span_end = f.back().last + 1;
  for (const Footprint& c : f) t.taps = std::max(t.taps, static_cast<size_t>(c.last - c.first + 1));
  t.first.reserve(f.size());
  t.weight.assign(f.size() * t.taps, 0);
  Sum* w = t.weight.data();
  for (const Footprint& c : f) {
    t.first.push_back(c.first - t.span_begin);
    w[0] = c.first_weight;
    if (c.first != c.last) {
      for (int32_t x = 1; x < c.last - c.first; ++x) w[x] = static_cast<Sum>(columns.d);
      w[c.last - c.first] = c.last_weight;
    }
    w += t.taps;
  }
  return t;
}

// One row of scaled pixels from the weighted row acc; kTaps is the tap count
// when known at compile time (0: t.taps).
template <size_t kTaps, typename Acc, typename Sum>
void WeighColumns(const ColumnTaps<Sum>& t, const Acc* acc, const RoundedMean& mean, uint8_t* out) {
  const size_t taps = kTaps ? kTaps : t.taps;
  const Sum* w = t.weight.data();
  for (const int64_t first : t.first) {
    const Acc* a = acc + first * 3;
    Sum sum[3] = {0, 0, 0};
    for (size_t k = 0; k < taps; ++k, a += 3) {
      sum[0] += w[k] * a[0];
      sum[1] += w[k] * a[1];
      sum[2] += w[k] * a[2];
    }
    for (int ch = 0; ch < 3; ++ch) out[ch] = mean(sum[ch]);
    out += 3;
    w += taps;
  }
}

template <typename Acc, typename Sum>
class ExactRows final : public CanvasRows {
 public:
  ExactRows(const Placement& p, const Region& r, Axis columns, Axis rows)
      : rows_(rows),
        offset_y_(p.offset_y),
        taps_(BuildTaps<Sum>(p, r, columns)),
        n_(static_cast<size_t>(taps_.span_end - taps_.span_begin) * 3),
        // Taps past a footprint read the zeros after the span.
        acc_(n_ + taps_.taps * 3),
        // Shrinks by up to 4 (three to five taps) unroll fully.
        weigh_columns_(taps_.taps == 3   ? WeighColumns<3, Acc, Sum>
                       : taps_.taps == 4 ? WeighColumns<4, Acc, Sum>
                       : taps_.taps == 5 ? WeighColumns<5, Acc, Sum>
                                         : WeighColumns<0, Acc, Sum>),
        weigh_rows_(PickRowWeigher<Acc>()),
        mean_(static_cast<uint64_t>(columns.s * rows.s)) {}

  RowSpan Needs(int64_t row) const override {
    if (n_ == 0) return {INT64_MAX, INT64_MAX};  // reads nothing
    const Footprint f = FootprintOf(row - offset_y_, rows_);
    return {f.first, int64_t{f.last} + 1};
  }

  void Make(const Placement& p, int64_t row, uint8_t* out) override {
    if (n_ == 0) return;
    weigh_rows_(p, rows_, FootprintOf(row - offset_y_, rows_), taps_.span_begin, n_, acc_.data());
    weigh_columns_(taps_, acc_.data(), mean_, out);
  }

 private:
  Axis rows_;
  int64_t offset_y_;
  ColumnTaps<Sum> taps_;
  size_t n_;
  std::vector<Acc> acc_;
  void (*weigh_columns_)(const ColumnTaps<Sum>&, const Acc*, const RoundedMean&, uint8_t*);
  RowWeigher<Acc> weigh_rows_;
  RoundedMean mean_;
};

}  // namespace

Region ExactAreaRegion(const Placement& p) {
  // The computed block ends where the scaled picture ends.
  Region r;
  r.row_begin = FirstPlaced(p.offset_y);
  r.row_end = p.offset_y + p.scaled_h;
  r.col_begin = FirstPlaced(p.offset_x);
  r.col_end = p.offset_x + p.scaled_w;
  return r;
}

// The narrowest integers that hold the sums: a weighted row holds up to
// 255 × rows.s, a pixel's sum 255 × rows.s × columns.s.
std::unique_ptr<CanvasRows> ExactAreaRows(const Placement& p, const Region& r) {
  const Axis columns = Reduced(p.src_w, p.scaled_w);
  const Axis rows = Reduced(p.src_h, p.scaled_h);
  const uint64_t row_most = 255 * static_cast<uint64_t>(rows.s);
  const bool narrow_sum = row_most * static_cast<uint64_t>(columns.s) <= UINT32_MAX;
  auto make = [&](auto acc, auto sum) -> std::unique_ptr<CanvasRows> {
    return std::make_unique<ExactRows<decltype(acc), decltype(sum)>>(p, r, columns, rows);
  };
  if (row_most <= UINT16_MAX)
    return narrow_sum ? make(uint16_t{}, uint32_t{}) : make(uint16_t{}, uint64_t{});
  if (row_most <= UINT32_MAX)
    return narrow_sum ? make(uint32_t{}, uint32_t{}) : make(uint32_t{}, uint64_t{});
  return make(uint64_t{}, uint64_t{});
}

}  // namespace zanto

// Degenerate arguments return 0: missing blocks, a source block smaller than
// src_w × src_h, scaled or canvas sizes below 1. A scaled size above the
// source keeps the exact coverage (see resample.h).
extern "C" int32_t DoZantoM2b(const void* src_header, const void* src_pixels, void** out_header,
                              void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                              int32_t scaled_h, int32_t canvas_w, int32_t canvas_h,
                              int32_t offset_x, int32_t offset_y, int32_t bg_red, int32_t bg_green,
                              int32_t bg_blue, zanto_surface* progress, int32_t stages,
                              int32_t start) {
  using namespace zanto;
  return ResampleOntoCanvas(
      src_header, src_pixels, out_header, out_pixels, src_w, src_h, scaled_w, scaled_h, canvas_w,
      canvas_h, offset_x, offset_y, bg_red, bg_green, bg_blue, ExactAreaRegion,
      [&](const Placement& p, const Region& r, OwnedImage& canvas) {
        MakeAllRows(p, r, *ExactAreaRows(p, r), canvas, progress, stages, start);
      });
}
