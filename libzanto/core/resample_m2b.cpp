// High-quality shrink by exact area coverage. On each axis scaled pixel k
// covers the source interval [k s/d, (k+1) s/d); measured in units of 1/d of
// a source pixel its bounds are the integers k s and (k+1) s, so every
// coverage weight is an integer and the average is an exact fraction with
// denominator src_w × src_h. The rows are weighted into one accumulator row,
// then each footprint weights its columns of that row.
#include <vector>

#include "resample_common.h"
#include "zanto.h"

namespace zanto {
namespace {

// The source pixels a scaled pixel covers on one axis, with the weights of
// the two end pixels; the pixels between are covered whole (weight d).
struct Footprint {
  int32_t first = 0, last = 0;
  uint32_t first_weight = 0, last_weight = 0;
};

// Footprint of scaled pixel k of d over a source of s pixels; 0 <= k < d.
Footprint FootprintOf(int64_t k, int64_t s, int64_t d) {
  const int64_t lo = k * s;
  const int64_t hi = lo + s;
  Footprint f;
  f.first = static_cast<int32_t>(lo / d);
  f.last = static_cast<int32_t>((hi - 1) / d);
  if (f.first == f.last) {
    f.first_weight = static_cast<uint32_t>(s);
  } else {
    f.first_weight = static_cast<uint32_t>((f.first + 1) * d - lo);
    f.last_weight = static_cast<uint32_t>(hi - f.last * d);
  }
  return f;
}

// acc = Σ weight × row over the footprint's rows, for n bytes from column
// `begin` of each row.
template <typename Acc>
void WeighRows(const Placement& p, const Footprint& f, int64_t begin, size_t n, Acc* acc) {
  const uint8_t* first = p.src + f.first * p.src_stride + begin * 3;
  const Acc first_weight = static_cast<Acc>(f.first_weight);
  if (f.first == f.last) {
    for (size_t k = 0; k < n; ++k) acc[k] = first_weight * first[k];
    return;
  }
  // The whole rows between take one multiplication in all.
  SumRows(first + p.src_stride, p.src_stride, f.last - f.first - 1, n, acc);
  const uint8_t* last = p.src + f.last * p.src_stride + begin * 3;
  const Acc whole = static_cast<Acc>(p.scaled_h);
  const Acc last_weight = static_cast<Acc>(f.last_weight);
  for (size_t k = 0; k < n; ++k)
    acc[k] = acc[k] * whole + first_weight * first[k] + last_weight * last[k];
}

template <typename Acc>
void ShrinkRows(const Placement& p, const Region& r, OwnedImage& canvas, zanto_surface* progress,
                int32_t stages, int32_t start) {
  std::vector<Footprint> columns;
  columns.reserve(static_cast<size_t>(r.col_end - r.col_begin));
  for (int64_t j = r.col_begin; j < r.col_end; ++j)
    columns.push_back(FootprintOf(j - p.offset_x, p.src_w, p.scaled_w));
  const int64_t span_begin = columns.empty() ? 0 : columns.front().first;
  const int64_t span_end = columns.empty() ? 0 : columns.back().last + 1;
  const size_t n = static_cast<size_t>(span_end - span_begin) * 3;
  std::vector<Acc> acc(n);

  const RoundedMean mean(static_cast<uint64_t>(p.src_w * p.src_h));
  const uint64_t whole = static_cast<uint64_t>(p.scaled_w);
  const int64_t stride = DibStride(p.canvas_w);
  for (int64_t i = r.row_begin; i < r.row_end; ++i) {
    if (n > 0) {
      WeighRows(p, FootprintOf(i - p.offset_y, p.src_h, p.scaled_h), span_begin, n, acc.data());
      uint8_t* out = canvas.pixels() + i * stride + r.col_begin * 3;
      for (const Footprint& f : columns) {
        const Acc* a = acc.data() + (f.first - span_begin) * 3;
        uint64_t sum[3] = {0, 0, 0};
        if (f.first != f.last) {
          for (const Acc* c = a + 3; c < a + (f.last - f.first) * 3; c += 3) {
            sum[0] += c[0];
            sum[1] += c[1];
            sum[2] += c[2];
          }
          const Acc* l = a + (f.last - f.first) * 3;
          for (int ch = 0; ch < 3; ++ch) sum[ch] = sum[ch] * whole + uint64_t{f.last_weight} * l[ch];
        }
        for (int ch = 0; ch < 3; ++ch) out[ch] = mean(sum[ch] + uint64_t{f.first_weight} * a[ch]);
        out += 3;
      }
    }
    PaintProgress(progress, stages, start, static_cast<int32_t>(i),
                  static_cast<int32_t>(p.canvas_h));
  }
}

}  // namespace
}  // namespace zanto

// Degenerate arguments return 0: missing blocks, a source block smaller than
// src_w × src_h, scaled or canvas sizes below 1. A scaled size above the
// source keeps the exact coverage (see resample.h).
extern "C" int32_t DoZantoM2b(const void* src_header, const void* src_pixels, void** out_header,
                              void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                              int32_t scaled_h, int32_t canvas_w, int32_t canvas_h,
                              int32_t offset_x, int32_t offset_y, int32_t bg_red,
                              int32_t bg_green, int32_t bg_blue, zanto_surface* progress,
                              int32_t stages, int32_t start) {
  using namespace zanto;
  Placement p;
  if (!ReadPlacement(src_header, src_pixels, out_header, out_pixels, src_w, src_h, scaled_w,
                     scaled_h, canvas_w, canvas_h, offset_x, offset_y, bg_red, bg_green, bg_blue,
                     p))
    return 0;
  // The computed block ends where the scaled picture ends.
  Region r;
  r.row_begin = FirstPlaced(p.offset_y);
  r.row_end = p.offset_y + p.scaled_h;
  r.col_begin = FirstPlaced(p.offset_x);
  r.col_end = p.offset_x + p.scaled_w;
  r = CutToCanvas(r, p);
  return Guarded([&] {
    OwnedImage canvas;
    if (!MakeCanvas(p, r, src_header, canvas)) return false;
    // Row weights add up to src_h, so a weighted row holds 255 × src_h.
    if (255 * p.src_h <= int64_t{UINT32_MAX})
      ShrinkRows<uint32_t>(p, r, canvas, progress, stages, start);
    else
      ShrinkRows<uint64_t>(p, r, canvas, progress, stages, start);
    canvas.HandOver(out_header, out_pixels);
    return true;
  });
}
