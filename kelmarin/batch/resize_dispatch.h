// The two resizes through which every resize mode reaches the resamplers.
#pragma once

#include <cstdint>
#include <functional>

#include "dib_image.h"
#include "platform/surfaces.h"
#include "size_rules.h"
#include "zanto.hpp"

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

// A picture decoded straight into the first shrink of a resize, so that it is
// never held whole: given the shrink (area-average or exact-area) and its
// arguments, the canvas that shrink makes of the picture; false when it
// cannot be had so. A resize that is given one reads no source picture.
using ShrinkWhileLoading =
    std::function<bool(zanto::Resampler kind, const zanto::Resample& args, DibImage& out)>;

// Medium quality: nearest-neighbour placement when the picture grows on
// either side, else the area-average shrink. False when the resampler fails.
bool MediumQualityResize(const DibImage& source, const Sizes& sizes, Rgb margin,
                         const ResizeProgress& progress, DibImage& out,
                         const ShrinkWhileLoading* loading = nullptr);

// High quality: exact-area shrink, bilinear enlarge, or both in two passes
// when one side shrinks and the other grows.
bool HighQualityResize(const DibImage& source, const Sizes& sizes, Rgb margin,
                       const ResizeProgress& progress, DibImage& out,
                       const ShrinkWhileLoading* loading = nullptr);

}  // namespace kelmarin
