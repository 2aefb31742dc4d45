/*
 * Expands a 1-, 4- or 8-bit indexed picture into a new black 24-bit image through a 256-entry
 * lookup built from the colour table. Input rows are packed and padded to 32 bits, while output
 * rows are padded DIB rows. Both are walked in the same order, so the row layout carries over.
 */
#include <array>

#include "dib.h"

namespace zanto {

bool ExpandPalette(const void* indexed_header, const uint8_t* table, int32_t entry_size,
                   int32_t table_entries, const uint8_t* index_rows, OwnedImage& out) {
  BitmapInfoHeader ih = ReadHeader(indexed_header);
  const int bits = ih.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  if (entry_size != 3 && entry_size != 4) return false;
  const int32_t width = ih.biWidth;
  const int32_t height = ih.biHeight;
  OwnedImage image;
  if (!NewImage(width, height, indexed_header, image)) return false;

  // Indices past the table read as black.
  std::array<std::array<uint8_t, 3>, 256> colours{};
  // Caps the read at the index range: with 4 bits and 300 table entries, only 16 are copied. A
  // count of 0 or less copies none and leaves every index black.
  const int entries = std::min(table_entries, 1 << bits);
  for (int i = 0; i < entries; ++i)
    std::memcpy(colours[i].data(), table + static_cast<size_t>(i) * entry_size, 3);

  const int64_t in_stride = PackedStride(width, bits);
  const int64_t out_stride = DibStride(width);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = index_rows + y * in_stride;
    uint8_t* o = image.pixels() + y * out_stride;
    for (int32_t x = 0; x < width; ++x, o += 3) {
      unsigned index;
      if (bits == 8)
        index = in[x];
      else if (bits == 4)
        index = (x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4;
      else
        index = (in[x >> 3] >> (7 - (x & 7))) & 1;
      std::memcpy(o, colours[index].data(), 3);
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace zanto
