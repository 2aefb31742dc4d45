#include "colour_values.h"

#include "zanto.h"

namespace kelmarin {

std::optional<Rgb> BorderColour(const DibImage& picture) {
  if (!picture) return std::nullopt;
  Rgb c;
  if (GetBorderColor(picture.header(), picture.pixels(), &c.red, &c.green, &c.blue) != -1)
    return std::nullopt;
  return c;
}

}  // namespace kelmarin
