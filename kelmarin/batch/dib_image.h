// A DIB image held by the programs: the header and pixel blocks that the
// library hands over, released together.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/block.h"

namespace kelmarin {

class DibImage {
 public:
  DibImage() = default;
  DibImage(void* header, void* pixels) : header_(header), pixels_(pixels) {}
  DibImage(DibImage&& o) noexcept
      : header_(std::exchange(o.header_, nullptr)), pixels_(std::exchange(o.pixels_, nullptr)) {}
  DibImage& operator=(DibImage&& o) noexcept {
    std::swap(header_, o.header_);
    std::swap(pixels_, o.pixels_);
    return *this;
  }
  DibImage(const DibImage&) = delete;
  ~DibImage() { Reset(); }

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

}  // namespace kelmarin
