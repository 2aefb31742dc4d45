/*
 * Applies per-channel offset and percent adjustments to one rectangle of the source, writing the
 * result into target through the library's ColorCtlClip with progress reporting.
 */
#include "colour_operations.h"
#include "zanto.hpp"

namespace kelmarin {

bool AdjustColours(const DibImage& source, const ColourAdjustState& state, QRect part,
                   DibImage& target, zanto_surface* progress) {
  // Rows are flipped for the library: for a picture 100 high and a part at y 10 with height 20,
  // the bottom row passed is 100 - 30 = 70.
  const std::array<ChannelControl, 3> c = state.Controls();
  // The library counts rows from the bottom.
  return ColorCtlClip(source.header(), source.pixels(), c[0].offset, c[1].offset, c[2].offset,
                      c[0].percent, c[1].percent, c[2].percent, part.x(),
                      source.height() - (part.y() + part.height()), part.width(), part.height(),
                      target.pixels(), progress, 1, 0) == zanto::kDone;
}

}  // namespace kelmarin
