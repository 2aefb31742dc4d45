// The DIB image as the library's operations see it: a 40-byte header block
// (44 bytes when the library makes it) and a bottom-up block of BGR rows
// padded to four bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/block.h"
#include "platform/surfaces.h"

namespace zanto {

struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

inline constexpr int32_t kHeaderBlockSize = 44;

// Pixel blocks above 2 GiB are refused: strides and offsets are 32-bit in the
// interface, and a declared size that large is almost always a broken file.
inline constexpr int64_t kMaxPixelBytes = INT32_MAX;

// Headers are read and written by copy: callers may hand in any address.
inline BitmapInfoHeader ReadHeader(const void* header) {
  BitmapInfoHeader h;
  std::memcpy(&h, header, sizeof h);
  return h;
}
inline void WriteHeader(void* header, const BitmapInfoHeader& h) {
  std::memcpy(header, &h, sizeof h);
}

// Bytes in one row of 24-bit pixels.
constexpr int64_t DibStride(int64_t width) { return (width * 3 + 3) & ~int64_t{3}; }

// Bytes in one row of a picture of the given bit count, padded to 32 bits.
constexpr int64_t PackedStride(int64_t width, int64_t bits) {
  return ((width * bits + 31) / 32) * 4;
}

// Whether a width × height picture of 24 bits fits the pixel block limit.
constexpr bool FitsPixelLimit(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPixelBytes / 3 &&
         DibStride(width) <= kMaxPixelBytes / height;
}

// The most pixels one decoded picture may have (SetMaxPixels), and whether a
// width × height picture stays within it.
int64_t MaxPicturePixels();
bool WithinPicturePixels(int64_t width, int64_t height);

// A header and a pixel block that are released together unless handed over.
class OwnedImage {
 public:
  OwnedImage() = default;
  OwnedImage(void* header, void* pixels) : header_(header), pixels_(pixels) {}
  OwnedImage(OwnedImage&& o) noexcept
      : header_(std::exchange(o.header_, nullptr)), pixels_(std::exchange(o.pixels_, nullptr)) {}
  OwnedImage& operator=(OwnedImage&& o) noexcept {
    std::swap(header_, o.header_);
    std::swap(pixels_, o.pixels_);
    return *this;
  }
  ~OwnedImage() {
    BlockFree(header_);
    BlockFree(pixels_);
  }

  void* header() const { return header_; }
  uint8_t* pixels() const { return static_cast<uint8_t*>(pixels_); }
  void ResetPixels(void* pixels) {
    BlockFree(pixels_);
    pixels_ = pixels;
  }
  void ResetHeader(void* header) {
    BlockFree(header_);
    header_ = header;
  }

  // Gives both blocks to the caller's out-arguments.
  void HandOver(void** out_header, void** out_pixels) {
    *out_header = std::exchange(header_, nullptr);
    *out_pixels = std::exchange(pixels_, nullptr);
  }

 private:
  void* header_ = nullptr;
  void* pixels_ = nullptr;
};

// Makes a black width × height 24-bit image with the resolution of template_header
// (when given); false when it cannot be had or is too large.
bool NewImage(int32_t width, int32_t height, const void* template_header, OwnedImage& out);

// NewImage for a picture whose every row is about to be written: the pixels
// go into spare (a block the caller has done with, or null) when it holds
// them; else spare is released and a new block made. spare is null after.
// Only the padding at the end of each row is cleared in a reused block.
bool NewImageReusing(int32_t width, int32_t height, const void* template_header, void*& spare,
                     OwnedImage& out);

// A block released on every way out unless taken.
class OwnedBlock {
 public:
  explicit OwnedBlock(void* block) : block_(block) {}
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  ~OwnedBlock() { BlockFree(block_); }
  void*& get() { return block_; }

 private:
  void* block_;
};

}  // namespace zanto
namespace platform {
struct OsVersion;
}
namespace zanto {

// The number GetWinVer answers for a version query.
int32_t WinVerOf(const platform::OsVersion& version);

// The pixel block size that a header describes, or -1 for a header that
// describes no 24-bit picture the library can work on.
int64_t PixelBytesOf(const void* header);

// The source image arguments of an operation: the caller's block is at least
// stride × height bytes for the given size.
bool SourceFits(const void* header, int64_t width, int64_t height);

// Draws the progress band after row `row` of `rows` (see zanto.h); nothing
// when target is null.
void PaintProgress(zanto_surface* target, int32_t stages, int32_t start, int32_t row, int32_t rows);

// Expands an indexed picture (1, 4 or 8 bits) into a new 24-bit image. The
// colour table has table_entries entries entry_size (3 or 4) bytes apart; an
// index past its end gives black. index_rows are packed rows padded to 32 bits.
bool ExpandPalette(const void* indexed_header, const uint8_t* table, int32_t entry_size,
                   int32_t table_entries, const uint8_t* index_rows, OwnedImage& out);

}  // namespace zanto
