// A C++ face on the library's C interface, for the programs: an image that
// owns the two blocks the library hands over, and calls that give back
// std::optional<Image> instead of a code to compare with the library's
// "done" answer. Header-only: the exported C functions stay the interface.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/block.h"
#include "zanto.h"

namespace zanto {

// What the library's operations return when they have done their work
// (every other value is a failure code).
inline constexpr int32_t kDone = -1;

// A 24-bit DIB image: the header and pixel blocks, released together.
class Image {
 public:
  Image() = default;
  Image(void* header, void* pixels) : header_(header), pixels_(pixels) {}
  Image(Image&& o) noexcept
      : header_(std::exchange(o.header_, nullptr)), pixels_(std::exchange(o.pixels_, nullptr)) {}
  Image& operator=(Image&& o) noexcept {
    std::swap(header_, o.header_);
    std::swap(pixels_, o.pixels_);
    return *this;
  }
  Image(const Image&) = delete;
  ~Image() { Reset(); }

  void Reset() {
    BlockFree(std::exchange(header_, nullptr));
    BlockFree(std::exchange(pixels_, nullptr));
  }
  // The pixel block, now the caller's; the header stays until Reset.
  void* ReleasePixels() { return std::exchange(pixels_, nullptr); }
  explicit operator bool() const { return header_ && pixels_; }

  void* header() const { return header_; }
  uint8_t* pixels() const { return static_cast<uint8_t*>(pixels_); }
  // The two out-arguments of a library operation; the image must be empty.
  void** header_slot() { return &header_; }
  void** pixels_slot() { return &pixels_; }

  int32_t width() const { return Field(4); }
  int32_t height() const { return Field(8); }
  int32_t stride() const { return (width() * 3 + 3) & ~3; }

 private:
  int32_t Field(int offset) const {
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(header_) + offset, 4);
    return v;
  }
  void* header_ = nullptr;
  void* pixels_ = nullptr;
};

// The three resamplers that place a scaled picture on a canvas.
enum class Resampler {
  kAreaAverage,  // DoZantoM1a
  kExactArea,    // DoZantoM2b
  kBilinear,     // DoKakuM2a
};

// One resampler call's arguments: the part of the source read, the scaled
// size, the canvas it is drawn on at an offset over a background, and the
// progress band.
struct Resample {
  int32_t source_width = 0, source_height = 0;
  int32_t scaled_width = 0, scaled_height = 0;
  int32_t canvas_width = 0, canvas_height = 0;
  int32_t offset_x = 0, offset_y = 0;
  int32_t background_red = 0, background_green = 0, background_blue = 0;
  zanto_surface* progress = nullptr;
  int32_t stages = 0;
  int32_t start = 0;
};

// The resampled picture, or nullopt when the resampler fails.
inline std::optional<Image> Resampled(Resampler kind, const Image& source, const Resample& a) {
  using Call = int32_t (*)(const void*, const void*, void**, void**, int32_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           zanto_surface*, int32_t, int32_t);
  const Call call = kind == Resampler::kAreaAverage ? DoZantoM1a
                    : kind == Resampler::kExactArea ? DoZantoM2b
                                                    : DoKakuM2a;
  Image result;
  if (call(source.header(), source.pixels(), result.header_slot(), result.pixels_slot(),
           a.source_width, a.source_height, a.scaled_width, a.scaled_height, a.canvas_width,
           a.canvas_height, a.offset_x, a.offset_y, a.background_red, a.background_green,
           a.background_blue, a.progress, a.stages, a.start) != kDone)
    return std::nullopt;
  return result;
}

// A shrink fed with its source in bands of rows, top row first, that ends
// with the canvas Resampled would give (see StartBandResample). Only the
// area-average and exact-area shrinks take bands; for any other kind, or
// arguments the resampler refuses, the band is empty (false).
class BandResample {
 public:
  BandResample(Resampler kind, const void* resolution_header, const Resample& a)
      : band_(kind == Resampler::kBilinear
                  ? nullptr
                  : StartBandResample(kind == Resampler::kAreaAverage ? ZANTO_BAND_AREA_AVERAGE
                                                                      : ZANTO_BAND_EXACT_AREA,
                                      resolution_header, a.source_width, a.source_height,
                                      a.scaled_width, a.scaled_height, a.canvas_width,
                                      a.canvas_height, a.offset_x, a.offset_y, a.background_red,
                                      a.background_green, a.background_blue, a.progress, a.stages,
                                      a.start)) {}
  BandResample(const BandResample&) = delete;
  BandResample& operator=(const BandResample&) = delete;
  ~BandResample() { FreeBandResample(band_); }
  explicit operator bool() const { return band_ != nullptr; }

  // The next count rows, topmost first, stride bytes apart.
  bool Feed(const void* rows, int32_t count, int32_t stride) {
    return FeedBandRows(band_, rows, count, stride) == kDone;
  }
  // The canvas once every row has come.
  std::optional<Image> Finish() {
    Image canvas;
    if (FinishBandResample(band_, canvas.header_slot(), canvas.pixels_slot()) != kDone)
      return std::nullopt;
    return canvas;
  }

 private:
  zanto_band_resample* band_;
};

// A picture file loaded as LoadPicFile does, or nullopt; `code` (when given)
// gets LoadPicFile's answer either way.
inline std::optional<Image> Loaded(const char* path, int32_t path_mode, int32_t preview,
                                   int32_t* code = nullptr) {
  Image image;
  const int32_t answer =
      LoadPicFile(path, path_mode, image.header_slot(), image.pixels_slot(), preview);
  if (code) *code = answer;
  if (answer != kDone) return std::nullopt;
  return image;
}

}  // namespace zanto
