// The six effects of the effects tool (mosaic, blur, sharpen, median noise
// removal, negative, emboss) as one operation on a rectangle, shared by the
// tool's preview and its run.
#pragma once

#include <cstdint>

#include "filter_kernel.h"
#include "platform/surfaces.h"

namespace kelmarin {

enum Effect { kMosaic = 0, kBlur = 1, kSharpen = 2, kMedian = 3, kNegative = 4, kEmboss = 5 };
inline constexpr int kEffectCount = 6;

// The strength control of an effect: its range and the value set when the
// effect is chosen; none for the negative and the emboss.
struct EffectStrength {
  bool shown = true;
  int minimum = 1, maximum = 1, start = 1;
};
EffectStrength StrengthOf(int effect);

// Blur of strength 1..20: the 9 x 9 window's quarter kernel with its centre
// weight, divisor and sample step.
struct BlurKernel {
  FilterKernel kernel;
  int32_t centre = 1, step = 1;
};
BlurKernel BlurKernelFor(int strength);

// The median's mask for strength 1..4 and whether it stays in the inner 3 x 3.
struct MedianMask {
  FilterKernel mask;
  bool inner3 = false;
};
MedianMask MedianMaskFor(int strength);

// The sharpening kernel (divisor 21) and the emboss kernel of a light source
// (0 top left, 1 top right, 2 bottom left, 3 bottom right).
FilterKernel SharpenKernel();
FilterKernel EmbossKernel(int light);

struct EffectParams {
  int effect = kMosaic;
  int strength = 4;  // the block size for the mosaic
  int light = 0;
  int red = 126, green = 126, blue = 126;  // the emboss base colour
  bool operator==(const EffectParams&) const = default;
};

// Runs the effect over the rectangle (x, y, w, h in picture order, y from
// the top; cut to the picture) reading src and writing the same pixels of
// dst, a block of the same size. False for a rectangle outside the picture
// or bad parameters; nothing is written then.
bool RunEffect(const EffectParams& params, const void* header, const uint8_t* src, uint8_t* dst,
               int x, int y, int w, int h, zanto_surface* progress = nullptr);

// The same effect computed only where the rectangle meets the part (px, py,
// pw, ph), with exactly the pixels the whole run gives there: a preview of
// the visible part. Mosaic blocks met by the part are computed whole.
bool RunEffectPart(const EffectParams& params, const void* header, const uint8_t* src, uint8_t* dst,
                   int x, int y, int w, int h, int px, int py, int pw, int ph);

}  // namespace kelmarin
