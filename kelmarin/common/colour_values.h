// Colours as the windows show them: a swatch's text in black or white, and
// the colour the picture's edge averages to.
#pragma once

#include <optional>

#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"

namespace kelmarin {

// The text colour on a colour swatch: black on a light colour, white on a
// dark one, by its luminance (Rec. 601 weights). The inverse colour would be
// unreadable on mid-grey (127 on 128).
constexpr Rgb SwatchTextColour(Rgb c) {
  const int luma = 299 * c.red + 587 * c.green + 114 * c.blue;  // thousandths
  return luma >= 128 * 1000 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

// The average colour of the picture's edge; nothing without a picture.
std::optional<Rgb> BorderColour(const DibImage& picture);

}  // namespace kelmarin
