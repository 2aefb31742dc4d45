// The colour quantiser of the PNG and GIF writers: median cut over a 3-bit
// colour cube, then nearest-colour mapping with optional error diffusion.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zanto::codecs {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Quantized {
  std::vector<uint8_t> index;  // width × height, rows top-down
  std::vector<Rgb> map;        // 2^bits entries
};

// Reduces a 24-bit DIB image to 2^bits colours (bits 1..8). diffusion > 0
// spreads each pixel's error, times diffusion × 0.005, to its right and lower
// neighbours. False for bad arguments or when memory runs out.
bool Quantize(const void* header, const void* pixels, int bits, int diffusion, Quantized& out);

}  // namespace zanto::codecs
