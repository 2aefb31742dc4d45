/*
 * Implements the owned test pictures: each holds a header and a pixel block from
 * CreateFullColorBitmap, both released with BlockFree when it dies. Width, height and resolution
 * are read back from the header at byte offsets 4, 8, 24 and 28, and pixels are addressed through
 * the four-byte-padded stride. TempPath hands out paths in one temporary folder per process, made
 * on first use.
 */
#include "test_image.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace zanto::testing {
namespace {
// memcpy reads the field whatever the header's alignment.
int32_t Field(const void* header, int offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(header) + offset, 4);
  return v;
}
}  // namespace

TestImage::TestImage(int32_t width, int32_t height, int32_t ppm_x, int32_t ppm_y) {
  // Only the resolution goes in; the other template bytes stay zero.
  uint8_t tmpl[40] = {};
  std::memcpy(tmpl + 24, &ppm_x, 4);
  std::memcpy(tmpl + 28, &ppm_y, 4);
  int32_t stride = 0;
  // The library reports success as -1.
  if (CreateFullColorBitmap(&header_, &pixels_, width, height, &stride, tmpl) != -1)
    throw std::runtime_error("CreateFullColorBitmap failed");
}

TestImage TestImage::Adopt(void* header, void* pixels) {
  TestImage t;
  t.header_ = header;
  t.pixels_ = pixels;
  return t;
}

TestImage TestImage::Random(int32_t width, int32_t height, uint32_t seed) {
  TestImage t(width, height);
  std::mt19937 rng(seed);
  // Padding is filled too: a 1 x 1 picture has a 4-byte stride, so 4 random bytes.
  for (size_t i = 0; i < t.bytes(); ++i) t.pixels()[i] = static_cast<uint8_t>(rng());
  return t;
}

int32_t TestImage::width() const { return Field(header_, 4); }
int32_t TestImage::height() const { return Field(header_, 8); }

Bgr TestImage::at(int32_t x, int32_t y) const {
  // Width 5 gives stride (15 + 3) & ~3 = 16, so row y starts at 16 * y.
  const uint8_t* p = pixels() + static_cast<size_t>(y) * stride() + 3 * x;
  return {p[0], p[1], p[2]};
}

void TestImage::set(int32_t x, int32_t y, Bgr c) {
  uint8_t* p = pixels() + static_cast<size_t>(y) * stride() + 3 * x;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

TestImage TestImage::Clone() const {
  // Passing the resolution fields keeps them in the copy.
  TestImage t(width(), height(), Field(header_, 24), Field(header_, 28));
  std::memcpy(t.pixels(), pixels(), bytes());
  return t;
}

Difference Compare(const TestImage& a, const TestImage& b, int tolerance) {
  if (a.width() != b.width() || a.height() != b.height())
    throw std::runtime_error("Compare: sizes differ");
  Difference d;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width() * 3; ++x) {
      int diff =
          std::abs(a.pixels()[size_t(y) * a.stride() + x] - b.pixels()[size_t(y) * b.stride() + x]);
      if (diff > tolerance) ++d.over;
      d.max = std::max(d.max, diff);
    }
  return d;
}

namespace {
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zanto-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, hence data().
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

std::string TempPath(const std::string& name) {
  // Made on the first call; its destructor removes the folder at exit, ignoring errors.
  static const TempFolder folder;
  return (folder.path / name).string();
}

}  // namespace zanto::testing
