// Pictures for tests: owned DIB images made through the library's own
// interface, with pixel access in stored order (row 0 at the bottom).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/block.h"
#include "zanto.h"

namespace zanto::testing {

struct Bgr {
  uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};

class TestImage {
 public:
  TestImage() = default;
  // A black width × height picture with the given resolution.
  TestImage(int32_t width, int32_t height, int32_t ppm_x = 0, int32_t ppm_y = 0);
  // Takes over blocks made by the library.
  static TestImage Adopt(void* header, void* pixels);
  // A picture of uniformly random bytes, padding included.
  static TestImage Random(int32_t width, int32_t height, uint32_t seed);

  TestImage(TestImage&& o) noexcept { *this = std::move(o); }
  TestImage& operator=(TestImage&& o) noexcept {
    std::swap(header_, o.header_);
    std::swap(pixels_, o.pixels_);
    return *this;
  }
  TestImage(const TestImage&) = delete;
  ~TestImage() {
    BlockFree(header_);
    BlockFree(pixels_);
  }

  void* header() const { return header_; }
  uint8_t* pixels() const { return static_cast<uint8_t*>(pixels_); }
  int32_t width() const;
  int32_t height() const;
  int32_t stride() const { return (width() * 3 + 3) & ~3; }
  size_t bytes() const { return static_cast<size_t>(stride()) * height(); }

  // x from the left, y in stored order (0 = bottom row).
  Bgr at(int32_t x, int32_t y) const;
  void set(int32_t x, int32_t y, Bgr c);

  TestImage Clone() const;

 private:
  void* header_ = nullptr;
  void* pixels_ = nullptr;
};

// Count of bytes (padding excluded) where the two pictures differ by more than
// tolerance, and the largest difference seen; sizes must match.
struct Difference {
  int64_t over = 0;
  int max = 0;
};
Difference Compare(const TestImage& a, const TestImage& b, int tolerance = 0);

// A path in a fresh temporary folder, removed with the process's test run.
std::string TempPath(const std::string& name);

}  // namespace zanto::testing
