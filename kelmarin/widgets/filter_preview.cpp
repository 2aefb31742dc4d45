/*
 * Turns the custom filter editor's typed texts into a PreviewFilter, places the 160-pixel preview
 * along one side at a time, resizes the whole picture once, and then cuts out and filters the
 * visible window. PreviewFilterOf reads the texts. ResizeForFilterPreview makes the resized
 * picture that RenderFilterPreview later cuts from. The window passed to RenderFilterPreview must
 * lie inside that resized picture, so the resize has to happen before any render. Nothing is kept
 * between calls: each function works only from its arguments.
 */
#include "filter_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "batch/custom_filters.h"
#include "batch/resize_dispatch.h"
#include "common/entry_rules.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

// The number in a text when it lies within lo..hi, else the substitute.
int32_t Within(const QStringList& typed, int field, int lo, int hi, int substitute) {
  // A field index past the end of the list reads as an empty text. Any text for which
  // RoundedNumber gives no value, or gives one outside lo..hi, yields the substitute; for example
  // "1200" with 0..1000 and substitute 50 gives 50.
  const std::optional<int> v = RoundedNumber(field < typed.size() ? typed[field] : QString());
  return v && *v >= lo && *v <= hi ? *v : substitute;
}

bool Switched(const QStringList& typed, int field) {
  // Only a text that trims to exactly "1" counts as on: " 1 " is on, while "2", "on" or a missing
  // field are off.
  return field < typed.size() && typed[field].trimmed() == u"1";
}

}  // namespace

FilterPreviewAxis PlaceFilterPreviewAxis(int side) {
  FilterPreviewAxis a;
  // A side of 100 gives box 100 and offset (160 - 100) / 2 = 30. A negative side gives box 0 and
  // offset 80.
  if (side <= kFilterPreviewSide) {
    a.box = std::max(side, 0);
    a.offset = (kFilterPreviewSide - a.box) / 2;
    return a;
  }
  // A side of 401 gives maximum 241 and value nearbyint(120.5), which is 120 under the default
  // round-to-even mode.
  a.box = kFilterPreviewSide;
  a.bar = true;
  a.maximum = side - kFilterPreviewSide;
  a.value = static_cast<int>(std::nearbyint(a.maximum / 2.0));
  return a;
}

PreviewFilter PreviewFilterOf(const QStringList& typed, QSize source, QSize target) {
  PreviewFilter p;
  p.mode = Switched(typed, F::kMode) ? 1 : 0;
  int32_t sum = 0;
  // The 25 clamped cells are summed as they are read, so the sum can serve as the divisor. All
  // cells 1 give 25, and cells that cancel give 0, which is passed on unchanged.
  for (int i = 0; i < 25; ++i) {
    const int32_t v = Within(typed, F::kKernel + i, -999, 999, 0);
    p.kernel.k[size_t(i)] = v;
    sum += v;
  }
  p.kernel.divisor =
      Switched(typed, F::kOwnDivisor) ? Within(typed, F::kDivisor, -9999, 9999, 0) : sum;
  const int32_t strength = Within(typed, F::kStrength, 0, 1000, 50);
  const int32_t correction = Within(typed, F::kCorrection, 0, 200, 50);
  // The typed strength and correction, each clamped with 50 as its fallback, are adjusted by
  // StrengthCorrection from the source and target sizes, then offset by 100.
  p.strength = 100 + StrengthCorrection(strength, correction, source.width(), source.height(),
                                        target.width(), target.height());
  p.threshold = Within(typed, F::kThreshold, 0, 1000, 50);
  p.red = Within(typed, F::kRedOffset, 0, 255, 0);
  p.green = Within(typed, F::kGreenOffset, 0, 255, 0);
  p.blue = Within(typed, F::kBlueOffset, 0, 255, 0);
  return p;
}

bool ResizeForFilterPreview(const DibImage& source, QSize target, int family, DibImage& out) {
  // A null source or a target under 1 pixel in either direction is refused before any Sizes is
  // built.
  if (!source || target.width() < 1 || target.height() < 1) return false;
  Sizes s;
  s.source_w = source.width();
  s.source_h = source.height();
  // Scaled and canvas sizes both equal the target, so the picture fills the canvas exactly, with
  // Rgb{} as the background and no progress reporting.
  s.scaled_w = s.canvas_w = target.width();
  s.scaled_h = s.canvas_h = target.height();
  const ResizeProgress none;
  // Family 0 selects the medium-quality resize; any other value selects the high-quality one.
  return family == 0 ? MediumQualityResize(source, s, Rgb{}, none, out)
                     : HighQualityResize(source, s, Rgb{}, none, out);
}

bool RenderFilterPreview(const DibImage& resized, QRect window, const PreviewFilter& filter,
                         DibImage& out) {
  // The whole window must lie within the resized picture, so the row and column offsets below
  // never leave its pixels.
  if (!resized || window.isEmpty() ||
      !QRect(0, 0, resized.width(), resized.height()).contains(window))
    return false;
  DibImage cut;
  int32_t stride = 0;
  // The cut is created at the window's size from the resized picture's header, and the call fills
  // in its row stride.
  if (CreateFullColorBitmap(cut.header_slot(), cut.pixels_slot(), window.width(), window.height(),
                            &stride, resized.header()) != zanto::kDone)
    return false;
  // Stored rows run bottom-up: the window's lowest row is the first stored.
  const int first = resized.height() - (window.y() + window.height());
  for (int row = 0; row < window.height(); ++row)
    std::memcpy(cut.pixels() + qsizetype(row) * stride,
                resized.pixels() + qsizetype(first + row) * resized.stride() + window.x() * 3,
                size_t(window.width()) * 3);
  DibImage filtered;
  // The flag after the pixel slots is 1 when InnerRingIsZero holds for the kernel. No progress
  // callback is passed.
  if (ApplyFilter(cut.header(), cut.pixels(), filter.mode, filter.kernel.k.data(),
                  filter.kernel.divisor, filter.strength, filter.threshold, filter.red,
                  filter.green, filter.blue, cut.width(), cut.height(), filtered.header_slot(),
                  filtered.pixels_slot(), InnerRingIsZero(filter.kernel) ? 1 : 0, nullptr, 0,
                  0) != zanto::kDone)
    return false;
  // out is replaced only on success; every failure path returns before touching it.
  out = std::move(filtered);
  return true;
}

}  // namespace kelmarin
