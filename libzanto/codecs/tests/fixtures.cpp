/*
 * Test helpers for the codec tests. They build fixture paths under the CODECS_TEST_DATA directory,
 * read and write whole files (throwing std::runtime_error on failure), and parse binary PNM files
 * into the expected pictures. They also call a library loader and take ownership of its header and
 * pixel blocks only when it returns -1.
 */
#include "fixtures.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "test_paths.h"
#include "zanto.h"

namespace zanto::codecs::testing {

std::string DataPath(const std::string& name) { return std::string(CODECS_TEST_DATA) + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unopenable path throws instead of returning an empty vector, so an empty result always
  // means an empty file.
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a short write both throw; the file is truncated,
  // never appended to.
  if (!out) throw std::runtime_error("cannot write " + path);
}

TestImage ReadPnm(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Only the first 64 bytes are parsed as text; adding one to the stream position skips the single
  // whitespace byte after maxval, where the samples begin.
  const size_t start = static_cast<size_t>(in.tellg()) + 1;
  const int channels = magic == "P6" ? 3 : 1;
  const int sample_bytes = maxval > 255 ? 2 : 1;
  if ((magic != "P6" && magic != "P5") ||
      bytes.size() < start + size_t(width) * height * channels * sample_bytes)
    throw std::runtime_error("not a binary PNM: " + path);
  TestImage image(width, height);
  const uint8_t* p = bytes.data() + start;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t c[3];
      // For 16-bit files only the first, high, byte of each sample is kept, while p still advances
      // past both bytes.
      for (int k = 0; k < channels; ++k, p += sample_bytes) c[k] = p[0];
      if (channels == 1) c[1] = c[2] = c[0];
      // Rows go in from the bottom and the samples in reverse order, the layout CmykReference also
      // builds, so these pictures compare directly with what the loaders return.
      image.set(x, height - 1 - y, {c[2], c[1], c[0]});
    }
  return image;
}

Loaded LoadWith(int32_t (*loader)(const void*, int32_t, void**, void**, int32_t, int32_t),
                const std::string& path, int32_t preview, int32_t offset) {
  void* header = nullptr;
  void* pixels = nullptr;
  Loaded r;
  r.code = loader(path.c_str(), 0, &header, &pixels, preview, offset);
  // The header and pixel blocks go to TestImage only on -1; any other code leaves image
  // default-constructed.
  if (r.code == -1) r.image = TestImage::Adopt(header, pixels);
  return r;
}

Loaded LoadPicture(const std::string& path, int32_t preview) {
  void* header = nullptr;
  void* pixels = nullptr;
  Loaded r;
  r.code = LoadPicFile(path.c_str(), 0, &header, &pixels, preview);
  if (r.code == -1) r.image = TestImage::Adopt(header, pixels);
  return r;
}

}  // namespace zanto::codecs::testing
