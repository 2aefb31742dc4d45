/*
 * Routes each resize to the zanto resamplers, choosing the resampler by quality and by whether
 * each side shrinks or grows. Every resampler call goes through Place, which either hands the
 * arguments to a decoder-side ShrinkWhileLoading or resamples a held source with zanto::Resampled.
 * When a ShrinkWhileLoading is given, only a shrinking first pass can use it, and a path that
 * needs the whole picture or starts with a bilinear pass returns false. Stage counts and start
 * values split one progress band among the passes.
 */
#include "resize_dispatch.h"

#include <cmath>

#include "zanto.hpp"

namespace kelmarin {
namespace {

// No stages without a progress target; two when a filter step follows, so this pass fills only its
// share of the band; otherwise one.
int32_t OnePassStages(const ResizeProgress& p) {
  if (!p.target) return 0;
  return p.filter_follows ? 2 : 1;
}

using zanto::Resampler;

// One resampler call with the canvas placement arguments.
bool Place(Resampler kind, const DibImage& source, int32_t mx, int32_t my, int32_t ax, int32_t ay,
           int32_t xf, int32_t yf, int32_t xo, int32_t yo, Rgb margin, zanto_surface* target,
           int32_t stages, int32_t start, DibImage& out,
           const ShrinkWhileLoading* loading = nullptr) {
  const zanto::Resample args{.source_width = mx,
                             .source_height = my,
                             .scaled_width = ax,
                             .scaled_height = ay,
                             .canvas_width = xf,
                             .canvas_height = yf,
                             .offset_x = xo,
                             .offset_y = yo,
                             .background_red = margin.red,
                             .background_green = margin.green,
                             .background_blue = margin.blue,
                             .progress = target,
                             .stages = stages,
                             .start = start};
  // The first step of a resize whose picture comes straight from the decoder.
  if (loading) return kind != Resampler::kBilinear && (*loading)(kind, args, out);
  // A failed resample leaves out untouched and reports false.
  std::optional<DibImage> result = zanto::Resampled(kind, source, args);
  if (!result) return false;
  out = std::move(*result);
  return true;
}

}  // namespace

bool MediumQualityResize(const DibImage& source, const Sizes& s, Rgb margin,
                         const ResizeProgress& progress, DibImage& out,
                         const ShrinkWhileLoading* loading) {
  const int32_t stages = OnePassStages(progress);
  // Growth on either side takes the placement branch, e.g. 800×600 to 1000×500 comes here even
  // though its height shrinks.
  if (s.source_w < s.scaled_w || s.source_h < s.scaled_h) {
    if (loading) return false;  // the placement reads the whole picture
    DibImage canvas;
    int32_t stride = 0;
    // The canvas is made at the full canvas size with its format taken from the source header, and
    // DoReSizePV then draws the placement into it.
    if (CreateFullColorBitmap(canvas.header_slot(), canvas.pixels_slot(), s.canvas_w, s.canvas_h,
                              &stride, source.header()) != zanto::kDone)
      return false;
    DoReSizePV(source.header(), source.pixels(), canvas.header(), canvas.pixels(), s.source_w,
               s.source_h, s.scaled_w, s.scaled_h, -s.offset_x, -s.offset_y, margin.red,
               margin.green, margin.blue, 0, 0, s.canvas_w, s.canvas_h, progress.target, stages, 0);
    out = std::move(canvas);
    return true;
  }
  return Place(Resampler::kAreaAverage, source, s.source_w, s.source_h, s.scaled_w, s.scaled_h,
               s.canvas_w, s.canvas_h, s.offset_x, s.offset_y, margin, progress.target, stages, 0,
               out, loading);
}

bool HighQualityResize(const DibImage& source, const Sizes& s, Rgb margin,
                       const ResizeProgress& progress, DibImage& out,
                       const ShrinkWhileLoading* loading) {
  const int32_t mx = s.source_w, my = s.source_h, ax = s.scaled_w, ay = s.scaled_h;
  zanto_surface* target = progress.target;
  // Neither side grows: one exact-area shrink.
  if (mx >= ax && my >= ay)
    return Place(Resampler::kExactArea, source, mx, my, ax, ay, s.canvas_w, s.canvas_h, s.offset_x,
                 s.offset_y, margin, target, OnePassStages(progress), 0, out, loading);
  if (ax < mx || ay < my) {
    // One side shrinks, the other grows: shrink first, then enlarge the other side.
    const int32_t stages = target ? (progress.filter_follows ? 4 : 2) : 0;
    // The two passes split the stages evenly: with a filter after, 4 stages give the second pass a
    // start of 25; without one, 2 stages give 50; with no target both are 0.
    const int32_t second_start = stages ? static_cast<int32_t>(std::nearbyint(100.0 / stages)) : 0;
    DibImage first;
    // Width shrinks: the first pass reaches the final canvas width while keeping height my, so the
    // second only stretches the height, e.g. 4000×300 to 800×600 goes to 800×300, then 800×600.
    // Only the first pass may read from the decoder.
    if (ax < mx) {
      if (!Place(Resampler::kExactArea, source, mx, my, ax, my, s.canvas_w, my, s.offset_x, 0,
                 margin, target, stages, 0, first, loading))
        return false;
      return Place(Resampler::kBilinear, first, s.canvas_w, my, s.canvas_w, ay, s.canvas_w,
                   s.canvas_h, 0, s.offset_y, margin, target, stages, second_start, out);
    }
    if (!Place(Resampler::kExactArea, source, mx, my, mx, ay, mx, s.canvas_h, 0, s.offset_y, margin,
               target, stages, 0, first, loading))
      return false;
    return Place(Resampler::kBilinear, first, mx, s.canvas_h, ax, s.canvas_h, s.canvas_w,
                 s.canvas_h, s.offset_x, 0, margin, target, stages, second_start, out);
  }
  // Nothing shrinks and some side grows: one bilinear pass, which Place refuses when a decoder
  // shrink was given.
  return Place(Resampler::kBilinear, source, mx, my, ax, ay, s.canvas_w, s.canvas_h, s.offset_x,
               s.offset_y, margin, target, OnePassStages(progress), 0, out, loading);
}

}  // namespace kelmarin
