// Builds BMP files byte by byte, so that a test states exactly what the file
// holds, and reads the PPM pictures that serve as expected results.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_image.h"

namespace zanto::testing {

struct BmpLayout {
  int32_t width = 1;
  int32_t height = 1;  // negative: rows stored top-down
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t clr_used = 0;
  int32_t ppm_x = 0, ppm_y = 0;
  bool core_header = false;
  std::vector<uint8_t> table;  // as stored: 4-byte entries, 3-byte for a core header
  std::vector<uint8_t> rows;   // as stored, padding included
};

inline void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { std::memcpy(&v[at], &x, 2); }
inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); }

inline std::vector<uint8_t> MakeBmp(const BmpLayout& s) {
  const size_t header = s.core_header ? 12 : 40;
  const size_t off = 14 + header + s.table.size();
  std::vector<uint8_t> f(off);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, static_cast<uint32_t>(off + s.rows.size()));
  Put32(f, 10, static_cast<uint32_t>(off));
  Put32(f, 14, static_cast<uint32_t>(header));
  if (s.core_header) {
    Put16(f, 18, static_cast<uint16_t>(s.width));
    Put16(f, 20, static_cast<uint16_t>(s.height));
    Put16(f, 22, 1);
    Put16(f, 24, s.bits);
  } else {
    Put32(f, 18, static_cast<uint32_t>(s.width));
    Put32(f, 22, static_cast<uint32_t>(s.height));
    Put16(f, 26, 1);
    Put16(f, 28, s.bits);
    Put32(f, 30, s.compression);
    Put32(f, 38, static_cast<uint32_t>(s.ppm_x));
    Put32(f, 42, static_cast<uint32_t>(s.ppm_y));
    Put32(f, 46, s.clr_used);
  }
  if (!s.table.empty()) std::memcpy(f.data() + 14 + header, s.table.data(), s.table.size());
  f.insert(f.end(), s.rows.begin(), s.rows.end());
  return f;
}

inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A binary PPM (P6, maxval 255) as a DIB image: PPM rows run top-down.
inline TestImage ReadPpm(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int w, h, maxval;
  f >> magic >> w >> h >> maxval;
  f.get();
  if (magic != "P6" || maxval != 255) throw std::runtime_error("not a P6 PPM: " + path);
  TestImage image(w, h);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      uint8_t rgb[3];
      f.read(reinterpret_cast<char*>(rgb), 3);
      image.set(x, y, {rgb[2], rgb[1], rgb[0]});
    }
  if (!f) throw std::runtime_error("short PPM: " + path);
  return image;
}

}  // namespace zanto::testing
