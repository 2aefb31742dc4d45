// Bilinear enlargement. Positions, weights and the truncation are the
// double-precision ones of the per-pixel rule, evaluated in the same order,
// so the result is the same to the bit; what is saved is repetition: the
// column positions come from a table, and each output row first blends its
// two source rows once for every source column it reads.
#include <vector>

#include "resample_common.h"
#include "zanto.h"

namespace zanto {
namespace {

// The two source pixels a scaled pixel lies between on one axis and the
// weight of the second; at the last source pixel both are the same.
struct Sample {
  int64_t lo = 0, hi = 0;
  double frac = 0;
};

Sample SampleOf(int64_t k, double ratio, int64_t size) {
  const double v = static_cast<double>(k) * ratio;
  Sample s;
  s.lo = static_cast<int64_t>(v);
  s.hi = s.lo + 1;
  s.frac = v - static_cast<double>(s.lo);
  if (s.lo < 0) s = {0, 0, 0.0};
  if (s.hi >= size) s = {size - 1, size - 1, 0.0};
  return s;
}

// A computed column: indices into the list of source columns read, and its
// weights as the rule forms them.
struct ColumnSample {
  int32_t lo = 0, hi = 0;
  double keep = 1, frac = 0;  // 1 - fx, fx
};

struct ColumnTable {
  std::vector<ColumnSample> columns;
  std::vector<int64_t> sources;  // distinct source columns, ascending
};

ColumnTable BuildColumns(const Placement& p, const Region& r) {
  const double rx = static_cast<double>(p.src_w) / static_cast<double>(p.scaled_w);
  ColumnTable t;
  t.columns.reserve(static_cast<size_t>(r.col_end - r.col_begin));
  // Positions grow with j, so a source column is new exactly when it passes
  // the last one listed.
  auto index_of = [&t](int64_t x) {
    if (t.sources.empty() || t.sources.back() != x) t.sources.push_back(x);
    return static_cast<int32_t>(t.sources.size() - 1);
  };
  for (int64_t j = r.col_begin; j < r.col_end; ++j) {
    const Sample s = SampleOf(j - p.offset_x, rx, p.src_w);
    ColumnSample c;
    c.lo = index_of(s.lo);
    c.hi = index_of(s.hi);
    c.keep = 1 - s.frac;
    c.frac = s.frac;
    t.columns.push_back(c);
  }
  return t;
}

void EnlargeRows(const Placement& p, const Region& r, OwnedImage& canvas, zanto_surface* progress,
                 int32_t stages, int32_t start) {
  const ColumnTable t = BuildColumns(p, r);
  const double ry = static_cast<double>(p.src_h) / static_cast<double>(p.scaled_h);
  const int64_t stride = DibStride(p.canvas_w);
  // The two source rows blended at each listed column: c0 and c1 of the rule.
  std::vector<double> blend(t.sources.size() * 3);
  for (int64_t i = r.row_begin; i < r.row_end; ++i) {
    const Sample s = SampleOf(i - p.offset_y, ry, p.src_h);
    const uint8_t* lo = p.src + s.lo * p.src_stride;
    const uint8_t* hi = p.src + s.hi * p.src_stride;
    const double keep = 1 - s.frac;
    if (s.frac == 0) {
      // p × 1 + q × 0 is p exactly: a row on the source grid is the source row.
      for (size_t m = 0; m < t.sources.size(); ++m)
        for (int ch = 0; ch < 3; ++ch) blend[m * 3 + ch] = lo[t.sources[m] * 3 + ch];
    } else {
      for (size_t m = 0; m < t.sources.size(); ++m) {
        const int64_t x = t.sources[m] * 3;
        for (int ch = 0; ch < 3; ++ch) blend[m * 3 + ch] = lo[x + ch] * keep + hi[x + ch] * s.frac;
      }
    }
    uint8_t* out = canvas.pixels() + i * stride + r.col_begin * 3;
    for (const ColumnSample& c : t.columns) {
      const double* a = &blend[static_cast<size_t>(c.lo) * 3];
      const double* b = &blend[static_cast<size_t>(c.hi) * 3];
      // Weights that add up to 1 (within an ulp) keep the value below 256.
      for (int ch = 0; ch < 3; ++ch)
        out[ch] = static_cast<uint8_t>(static_cast<int>(c.keep * a[ch] + b[ch] * c.frac));
      out += 3;
    }
    PaintProgress(progress, stages, start, static_cast<int32_t>(i),
                  static_cast<int32_t>(p.canvas_h));
  }
}

}  // namespace
}  // namespace zanto

// Degenerate arguments return 0: missing blocks, a source block smaller than
// src_w × src_h, scaled or canvas sizes below 1. A scaled size below the
// source samples by the same rule (see resample.h).
extern "C" int32_t DoKakuM2a(const void* src_header, const void* src_pixels, void** out_header,
                             void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                             int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                             int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                             zanto_surface* progress, int32_t stages, int32_t start) {
  using namespace zanto;
  return ResampleOntoCanvas(
      src_header, src_pixels, out_header, out_pixels, src_w, src_h, scaled_w, scaled_h, canvas_w,
      canvas_h, offset_x, offset_y, bg_red, bg_green, bg_blue,
      [](const Placement& p) {
        Region r;
        r.row_begin = FirstPlaced(p.offset_y);
        r.row_end = p.offset_y + p.scaled_h;
        r.col_begin = FirstPlaced(p.offset_x);
        r.col_end = p.offset_x + p.scaled_w;
        return r;
      },
      [&](const Placement& p, const Region& r, OwnedImage& canvas) {
        EnlargeRows(p, r, canvas, progress, stages, start);
      });
}
