// Histogram pictures for the levels window: one bar a level, rising from the
// bottom, scaled so that a level holding 1/80 of the samples fills the height.
#include <array>
#include <cmath>

#include "adjust/picture.h"
#include "core/boundary.h"
#include "zanto/adjust.h"

namespace zanto::adjust {
namespace {

using Counts = std::array<int64_t, 256>;

// A new 256 x height picture: column j lit in rows below its bar.
bool DrawBars(const void* header, const Counts& counts, double scale, int32_t height,
              const uint8_t lit[3], OwnedImage& out) {
  OwnedImage image;
  if (!NewImage(256, height, header, image)) return false;
  // Offsets use the stride of a 256-pixel row, so g.at(j, i) is column j of stored row i in the
  // new picture.
  const Picture g{256, height, DibStride(256)};
  for (int32_t j = 0; j < 256; ++j) {
    // A bar is the count times scale, rounded down: with scale 0.5, a count of 7 gives 3 rows.
    const double bar = std::floor(static_cast<double>(counts[size_t(j)]) * scale);
    // The comparison is made in double before any conversion, so a huge count is clamped to height
    // instead of overflowing the int.
    const int32_t rows = bar >= height ? height : static_cast<int32_t>(bar);
    // Only the rows below the bar get the colour; the pixels above keep whatever NewImage gave
    // them.
    for (int32_t i = 0; i < rows; ++i) std::memcpy(image.pixels() + g.at(j, i), lit, 3);
  }
  // out is replaced only on success; on failure it is left as it was.
  out = std::move(image);
  return true;
}

}  // namespace
}  // namespace zanto::adjust

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t CreateHistViewGrp(const void* header, const void* pixels, int32_t graph_height,
                                     void** out_red_header, void** out_red_pixels,
                                     void** out_green_header, void** out_green_pixels,
                                     void** out_blue_header, void** out_blue_pixels) {
  // The result is -1 on success and 0 when any input is refused or any picture cannot be made.
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || graph_height < 1 || !out_red_header || !out_red_pixels || !out_green_header ||
        !out_green_pixels || !out_blue_header || !out_blue_pixels || !ReadPicture(header, p))
      return 0;
    // The counts are indexed by byte position in a pixel: 0 blue, 1 green, 2 red, which is why
    // bgr[2] feeds the red graph.
    Counts bgr[3] = {};
    auto* in = static_cast<const uint8_t*>(pixels);
    for (int32_t row = 0; row < p.height; ++row)
      for (int64_t i = p.at(0, row); i < p.at(p.width, row); i += 3)
        for (int c = 0; c < 3; ++c) ++bgr[c][in[i + c]];
    // A level holding width*height/80 pixels reaches exactly graph_height. For a 100 x 100 picture
    // and height 64, scale is 0.512, so 125 pixels give 64 rows.
    const double scale = graph_height * 80.0 / (static_cast<double>(p.width) * p.height);
    // The colours are in byte order blue, green, red, so kRed {128, 128, 255} is a light red.
    static constexpr uint8_t kRed[3] = {128, 128, 255}, kGreen[3] = {128, 255, 128},
                             kBlue[3] = {255, 128, 128};
    OwnedImage red, green, blue;
    // The outputs are handed over only after all three graphs exist, so any failure leaves every
    // output pointer untouched.
    if (!DrawBars(header, bgr[2], scale, graph_height, kRed, red) ||
        !DrawBars(header, bgr[1], scale, graph_height, kGreen, green) ||
        !DrawBars(header, bgr[0], scale, graph_height, kBlue, blue))
      return 0;
    red.HandOver(out_red_header, out_red_pixels);
    green.HandOver(out_green_header, out_green_pixels);
    blue.HandOver(out_blue_header, out_blue_pixels);
    return -1;
  });
}

extern "C" int32_t CreateHistViewGrpALL(const void* header, const void* pixels,
                                        int32_t graph_height, void** out_header,
                                        void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    Picture p;
    if (!pixels || graph_height < 1 || !out_header || !out_pixels || !ReadPicture(header, p))
      return 0;
    Counts all = {};
    auto* in = static_cast<const uint8_t*>(pixels);
    for (int32_t row = 0; row < p.height; ++row)
      for (int64_t i = p.at(0, row); i < p.at(p.width, row); ++i) ++all[in[i]];
    // The extra factor 3 is there because each pixel adds three samples to the histogram.
    const double scale = graph_height * 80.0 / (static_cast<double>(p.width) * p.height * 3);
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    OwnedImage image;
    if (!DrawBars(header, all, scale, graph_height, kWhite, image)) return 0;
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}
