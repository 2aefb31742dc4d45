// A resize mode: one of the two resizes followed by the mode's sharpening
// step.
#pragma once

#include <QStringList>

#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"
#include "batch/size_rules.h"
#include "custom_filters.h"
#include "filter_kernel.h"

namespace kelmarin {

class SettingsStore;

enum ResizeModeResult { kModeDone = 0, kModeResizeFailed = 1, kModeFilterMissing = 2 };

struct ResizeModeContext {
  SettingsStore* store = nullptr;  // "ModeNo" and the custom filters; null in a batch run
  FilterSlots* slots = nullptr;
  FilterKernel* kernel = nullptr;  // the working kernel the step leaves behind
  Rgb margin;
  zanto_surface* progress = nullptr;  // the operation progress window, when shown
  // Without a store: the stored filter of a named mode, read before the run.
  const CustomFilterRecord* named_filter = nullptr;
  // The picture straight from the decoder instead of a source picture.
  const ShrinkWhileLoading* loading = nullptr;
};

// Resizes source by mode (an index of modes, the resize mode list) to the
// sizes (a canvas of 0 × 0 becomes the image size) and runs the mode's
// filter step. kModeDone puts the result in out.
int ApplyResizeMode(ResizeModeContext& context, int mode, const QStringList& modes, Sizes sizes,
                    const DibImage& source, DibImage& out);

}  // namespace kelmarin
