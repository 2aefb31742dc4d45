/*
 * Runs one resize mode: it picks the filter record that drives the mode, resizes through
 * HighQualityResize or MediumQualityResize, then for modes from 2 up filters the result with a 5×5
 * kernel. The last entry of the mode list uses the filter in slot0. Modes from kBuiltInModes below
 * it use a named filter loaded into slot1, and the remaining filtered modes use the built-in
 * table. The context's working kernel is overwritten by each filtered run and keeps the last
 * kernel used.
 */
#include "resize_modes.h"

#include <optional>

#include "batch/settings.h"
#include "batch/settings_store.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The parameters of one filter step.
struct Step {
  int32_t mode = 0;
  int32_t strength = 100;
  int32_t threshold = 0;
  int32_t red = 0, green = 0, blue = 0;
};

// A built-in filter step: kernel text for ParseKernelText, the filter mode, the two values passed
// to StrengthCorrection when the mode is 1, and the threshold.
struct BuiltIn {
  const char16_t* kernel;
  int32_t mode;
  int32_t base, correction;  // strength 100 + correction(base, correction)
  int32_t threshold;
};

// Modes 2, 3 and 4.
constexpr BuiltIn kBuiltIn[] = {
    {u"{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 213 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", 1, 50, 40, 10},
    {u"{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", 1, 90, 50, 10},
    {u"{{ 0 0 0 0 0}}{{ 0-1-1-1 0}}{{ 0-114-1 0}}{{ 0-1-1-1 0}}{{ 0 0 0 0 0}}////", 0, 0, 0, 6},
};

// Filters image with the working kernel in the second half of the progress band (two stages,
// starting at 50). On failure image is left as it was.
bool Filter(const ResizeModeContext& c, const Step& step, DibImage& image) {
  DibImage filtered;
  const FilterKernel& k = *c.kernel;
  if (ApplyFilter(image.header(), image.pixels(), step.mode, k.k.data(), k.divisor, step.strength,
                  step.threshold, step.red, step.green, step.blue, image.width(), image.height(),
                  filtered.header_slot(), filtered.pixels_slot(), InnerRingIsZero(k) ? 1 : 0,
                  c.progress, c.progress ? 2 : 0, c.progress ? 50 : 0) != zanto::kDone)
    return false;
  image = std::move(filtered);
  return true;
}

}  // namespace

int ApplyResizeMode(ResizeModeContext& c, int mode, const QStringList& modes, Sizes s,
                    const DibImage& source, DibImage& out) {
  const int last = static_cast<int>(modes.size()) - 1;
  // An index outside the list fails before anything is stored or resized.
  if (mode < 0 || mode > last) return kModeResizeFailed;
  if (mode < last && c.store) WriteInt(*c.store, QStringLiteral("ModeNo"), mode);
  // A zero canvas side means no margins: the canvas is the scaled picture itself.
  if (s.canvas_w == 0 || s.canvas_h == 0) {
    s.canvas_w = s.scaled_w;
    s.canvas_h = s.scaled_h;
  }

  std::optional<CustomFilterRecord> record;
  if (mode == last) {
    record = c.slots->slot0.WithinRanges();
  } else if (mode >= kBuiltInModes) {
    if (c.store) {
      if (!LoadCustomFilter(*c.store, modes[mode], *c.slots)) return kModeFilterMissing;
    } else {
      if (!c.named_filter) return kModeFilterMissing;
      c.slots->slot1 = *c.named_filter;
    }
    record = c.slots->slot1.WithinRanges();
  }
  using F = CustomFilterRecord;
  // With a record, its family field chooses the quality; without one, mode 0 is medium quality and
  // every other mode high.
  const bool high_quality = record ? record->f[F::kFamily] != 0 : mode != 0;
  const bool filtered = mode >= 2;

  ResizeProgress progress{c.progress, filtered};
  DibImage resized;
  const bool ok = high_quality
                      ? HighQualityResize(source, s, c.margin, progress, resized, c.loading)
                      : MediumQualityResize(source, s, c.margin, progress, resized, c.loading);
  if (!ok) return kModeResizeFailed;
  if (!filtered) {
    out = std::move(resized);
    return kModeDone;
  }

  Step step;
  if (record) {
    for (int i = 0; i < 25; ++i) c.kernel->k[size_t(i)] = record->f[size_t(F::kKernel + i)];
    int32_t sum = 0;
    for (int32_t v : c.kernel->k) sum += v;
    // Without its own divisor the kernel's sum is used, e.g. entries summing to 16 give divisor
    // 16.
    c.kernel->divisor = record->f[F::kOwnDivisor] ? record->f[F::kDivisor] : sum;
    step.mode = record->f[F::kMode];
    step.strength = 100 + StrengthCorrection(record->f[F::kStrength], record->f[F::kCorrection],
                                             s.source_w, s.source_h, s.scaled_w, s.scaled_h);
    step.threshold = record->f[F::kThreshold];
    step.red = record->f[F::kRedOffset];
    step.green = record->f[F::kGreenOffset];
    step.blue = record->f[F::kBlueOffset];
  } else {
    // Reaching here means no record, so 2 ≤ mode < kBuiltInModes, and mode 2 reads kBuiltIn[0].
    const BuiltIn& b = kBuiltIn[mode - 2];
    ParseKernelText(QString::fromUtf16(b.kernel), *c.kernel);
    step.mode = b.mode;
    step.strength = b.mode == 1 ? 100 + StrengthCorrection(b.base, b.correction, s.source_w,
                                                           s.source_h, s.scaled_w, s.scaled_h)
                                : 100;
    step.threshold = b.threshold;
  }
  // A filter that cannot run fails the resize; the resized picture is dropped.
  if (!Filter(c, step, resized)) return kModeResizeFailed;
  out = std::move(resized);
  return kModeDone;
}

}  // namespace kelmarin
