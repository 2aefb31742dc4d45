// Colours as the windows show them: a value's text drawn in its inverse, and
// the colour the picture's edge averages to.
#pragma once

#include <optional>

#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"

namespace kelmarin {

// The text colour on a colour swatch: each part turned over (255 minus it),
// so the digits stay readable on any background.
constexpr Rgb InverseColour(Rgb c) { return {255 - c.red, 255 - c.green, 255 - c.blue}; }

// The average colour of the picture's edge; nothing without a picture.
std::optional<Rgb> BorderColour(const DibImage& picture);

}  // namespace kelmarin
