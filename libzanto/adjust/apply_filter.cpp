// The kernel filters: a whole picture into a new image (the sharpening step
// after a resize), or a rectangle into a given block (the effects).
#include "adjust/filter.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

using namespace zanto;
using namespace zanto::adjust;

namespace {

// Packs the arguments in FilterSettings' order, with the colour offsets reversed to blue, green,
// red.
FilterSettings Settings(int32_t mode, int32_t divisor, int32_t strength, int32_t threshold,
                        int32_t red_offset, int32_t green_offset, int32_t blue_offset) {
  return {mode, divisor, strength, threshold, {blue_offset, green_offset, red_offset}};
}

}  // namespace

extern "C" int32_t ApplyFilter(const void* header, const void* pixels, int32_t mode,
                               const int32_t* kernel, int32_t divisor, int32_t strength,
                               int32_t threshold, int32_t red_offset, int32_t green_offset,
                               int32_t blue_offset, int32_t width, int32_t height,
                               void** out_header, void** out_pixels, int32_t inner3,
                               zanto_surface* progress, int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    // Pointers and SourceFits are checked before any work; any failure returns 0.
    if (!pixels || !kernel || !out_header || !out_pixels || !SourceFits(header, width, height))
      return 0;
    OwnedImage image;
    // The result goes into a new image of the argument size, handed to the caller only at the end.
    if (!NewImage(width, height, header, image)) return 0;
    // The stride follows the width argument, as the caller's rows do.
    const Picture p{width, height, DibStride(width)};
    // inner3 limits the 5 by 5 kernel, read row by row, to its inner 3 by 3 (rows and columns 1 to
    // 3).
    const int32_t first = inner3 ? 1 : 0, last = inner3 ? 3 : 4;
    const auto weights = WindowWeights(p, first, last, 2, 1,
                                       [&](int32_t k, int32_t l) { return kernel[k * 5 + l]; });
    // The whole picture is filtered from the caller's pixels into the new image.
    Filter(p, static_cast<const uint8_t*>(pixels), image.pixels(), Rect{0, 0, width, height},
           weights,
           Settings(mode, divisor, strength, threshold, red_offset, green_offset, blue_offset),
           progress, stages, start, height);
    image.HandOver(out_header, out_pixels);
    // -1 is success; 0 is failure.
    return -1;
  });
}

extern "C" int32_t ApplyFilterEx(const void* header, const void* src_pixels, int32_t mode,
                                 const int32_t* kernel, int32_t divisor, int32_t strength,
                                 int32_t threshold, int32_t red_offset, int32_t green_offset,
                                 int32_t blue_offset, int32_t x, int32_t y, int32_t rect_width,
                                 int32_t rect_height, void* dst_pixels, int32_t shape, int32_t step,
                                 zanto_surface* progress, int32_t stages, int32_t start) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    Rect r;
    // Filtering in place is refused: source and destination must be different buffers, and the
    // picture must read from the header.
    if (!src_pixels || !dst_pixels || src_pixels == dst_pixels || !kernel ||
        !ReadPicture(header, p) || !CutRect(p, x, y, rect_width, rect_height, r))
      return 0;
    std::vector<Weight> weights;
    // Shapes 0 and 1 are the full and inner 5 by 5 windows; any other shape is a 9 by 9 window
    // sampled with step.
    if (shape == 0 || shape == 1) {
      const int32_t first = shape == 1 ? 1 : 0, last = shape == 1 ? 3 : 4;
      weights = WindowWeights(p, first, last, 2, 1,
                              [&](int32_t k, int32_t l) { return kernel[k * 5 + l]; });
    } else {
      // The kernel is the lower-left quarter of a symmetric 9 x 9 window.
      auto fold = [](int32_t i) { return i <= 4 ? i : 8 - i; };
      weights = WindowWeights(p, 0, 8, 4, step,
                              [&](int32_t k, int32_t l) { return kernel[fold(k) * 5 + fold(l)]; });
    }
    Filter(p, static_cast<const uint8_t*>(src_pixels), static_cast<uint8_t*>(dst_pixels), r,
           weights,
           Settings(mode, divisor, strength, threshold, red_offset, green_offset, blue_offset),
           progress, stages, start, p.height);
    // The result is already in dst_pixels; nothing is handed over.
    return -1;
  });
}
