// Fixture files of the codec tests and the expected pixels beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "test_image.h"

namespace zanto::codecs::testing {

using zanto::testing::TestImage;

std::string DataPath(const std::string& name);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A binary PPM (P6, 8 or 16 bits: the high byte is kept) or PGM (P5, grey in
// all three channels) as a picture.
TestImage ReadPnm(const std::string& path);

// Loads with one of the library's loaders; the code, and the picture on -1.
struct Loaded {
  int32_t code = 0;
  TestImage image;
};
Loaded LoadWith(int32_t (*loader)(const void*, int32_t, void**, void**, int32_t, int32_t),
                const std::string& path, int32_t preview = 0, int32_t offset = 0);
Loaded LoadPicture(const std::string& path, int32_t preview = 0);

}  // namespace zanto::codecs::testing
