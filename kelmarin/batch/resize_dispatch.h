// The two resizes through which every resize mode reaches the resamplers.
#pragma once

#include <cstdint>

#include "dib_image.h"
#include "platform/surfaces.h"
#include "size_rules.h"

namespace kelmarin {

struct Rgb {
  int32_t red = 255, green = 255, blue = 255;
};

// Where the resamplers draw their progress: the operation progress window's
// target while it is shown, else nothing.
struct ResizeProgress {
  zanto_surface* target = nullptr;
  bool filter_follows = false;  // the band is shared with a filter step
};

// Medium quality: nearest-neighbour placement when the picture grows on
// either side, else the area-average shrink. False when the resampler fails.
bool MediumQualityResize(const DibImage& source, const Sizes& sizes, Rgb margin,
                         const ResizeProgress& progress, DibImage& out);

// High quality: exact-area shrink, bilinear enlarge, or both in two passes
// when one side shrinks and the other grows.
bool HighQualityResize(const DibImage& source, const Sizes& sizes, Rgb margin,
                       const ResizeProgress& progress, DibImage& out);

}  // namespace kelmarin
