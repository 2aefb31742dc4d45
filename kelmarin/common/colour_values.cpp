/*
 * Wraps the library's GetBorderColor, returning nothing without a picture or when it does not
 * report kDone.
 */
#include "colour_values.h"

#include "zanto.hpp"

namespace kelmarin {

std::optional<Rgb> BorderColour(const DibImage& picture) {
  if (!picture) return std::nullopt;
  Rgb c;
  if (GetBorderColor(picture.header(), picture.pixels(), &c.red, &c.green, &c.blue) != zanto::kDone)
    return std::nullopt;
  return c;
}

}  // namespace kelmarin
