// What the plug-in tests share: a plug-in made the only one the host asks,
// temporary picture files, and rows in the host's layout.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_file.h"
#include "zanto.h"

namespace plugins::testing {

using Bytes = std::vector<uint8_t>;

class HostedPlugIn {
 public:
  explicit HostedPlugIn(const char* path) {
    char name[256] = {};
    types_ = LoadSusiePlugIn(path, &module_, name, &info_, &entries_[0], &entries_[1], &entries_[2],
                             &entries_[3]);
    if (types_ > 0) SetAdrTable(1, &entries_[0], &entries_[1], &entries_[2], &entries_[3]);
  }
  ~HostedPlugIn() {
    SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
    for (const std::string& p : paths_) std::remove(p.c_str());
  }
  HostedPlugIn(const HostedPlugIn&) = delete;
  HostedPlugIn& operator=(const HostedPlugIn&) = delete;

  int32_t types() const { return types_; }
  void* plugin_info() const { return info_; }

  // A temporary file holding bytes, removed with this object.
  std::string Write(const Bytes& bytes, const std::string& name) {
    const std::string path =
        ::testing::TempDir() + "plugin_" + std::to_string(getpid()) + "_" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    paths_.push_back(path);
    return path;
  }

 private:
  int32_t types_ = 0;
  void* module_ = nullptr;  // kept loaded, as the programs keep theirs
  void* info_ = nullptr;
  void* entries_[4] = {};
  std::vector<std::string> paths_;
};

// A TIFF structure with one tag in IFD0, the orientation, and a second
// entry after it (a software name) that must come through untouched.
inline Bytes TiffWithOrientation(uint16_t orientation, bool big_endian = false) {
  Bytes t;
  auto u16 = [&](uint32_t v) {
    if (big_endian) t.push_back(uint8_t(v >> 8));
    t.push_back(uint8_t(v));
    if (!big_endian) t.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    if (big_endian)
      u16(v >> 16), u16(v & 0xFFFF);
    else
      u16(v & 0xFFFF), u16(v >> 16);
  };
  t.insert(t.end(), big_endian ? "MM" : "II", (big_endian ? "MM" : "II") + 2);
  u16(42);
  u32(8);
  u16(2);
  u16(0x0112);
  u16(3);
  u32(1);
  u16(orientation);
  u16(0);
  u16(0x0131);
  u16(2);
  u32(4);
  for (char c : {'k', 's', 't', '\0'}) t.push_back(uint8_t(c));
  u32(0);
  return t;
}

// The Exif block the host reports for path through the accepting plug-in;
// empty when it reports none.
inline Bytes HostExif(const std::string& path) {
  void* block = nullptr;
  int32_t length = 0;
  if (GetPlugInExif(path.c_str(), 0, &block, &length) != -1) return {};
  Bytes exif(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  BlockFree(block);
  return exif;
}

// The Exif block with the "Exif\0\0" of a JPEG APP1 payload before tiff.
inline Bytes App1Payload(const Bytes& tiff) {
  Bytes block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

// Top-down BGR rows of width × height turned into the host's bottom-up rows
// padded to four bytes.
inline Bytes HostRows(const uint8_t* bgr, int width, int height) {
  const size_t stride = static_cast<size_t>(RowBytes(width));
  Bytes rows(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(&rows[(height - 1 - y) * stride], bgr + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
  return rows;
}

// Decodes path through the host and checks the header and every row byte.
inline void ExpectHostDecode(const std::string& path, int width, int height,
                             const Bytes& expected_rows) {
  void* header = nullptr;
  void* rows = nullptr;
  ASSERT_EQ(GetSPIPicture(0, path.c_str(), 0, &header, &rows), -1);
  int32_t h[3];
  std::memcpy(h, header, sizeof h);
  EXPECT_EQ(h[0], 40);
  EXPECT_EQ(h[1], width);
  EXPECT_EQ(h[2], height);
  EXPECT_EQ(BlockSize(rows), expected_rows.size());
  if (BlockSize(rows) == expected_rows.size()) {
    EXPECT_EQ(std::memcmp(rows, expected_rows.data(), expected_rows.size()), 0);
  }
  BlockFree(header);
  BlockFree(rows);

  int32_t w = 0, hh = 0, depth = 0;
  EXPECT_EQ(GetSPIPicInfo(path.c_str(), 0, &w, &hh, &depth), -1);
  EXPECT_EQ(w, width);
  EXPECT_EQ(hh, height);
  EXPECT_EQ(depth, 24);
}

// 1: the plug-in took the file and failed to decode it; nothing handed out.
inline void ExpectPlugInFailure(const std::string& path) {
  void* header = nullptr;
  void* rows = nullptr;
  EXPECT_EQ(GetSPIPicture(0, path.c_str(), 0, &header, &rows), 1);
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(rows, nullptr);
}

// The plug-in offers exactly one picture type, with this description and
// these patterns.
inline void ExpectOneFilter(const char* path, const char* description, const char* patterns) {
  HostedPlugIn plugin(path);
  ASSERT_EQ(plugin.types(), 1);
  char got_description[256], got_patterns[256];
  ASSERT_EQ(GetSPIFilter(plugin.plugin_info(), 0, got_description, got_patterns), -1);
  EXPECT_STREQ(got_description, description);
  EXPECT_STREQ(got_patterns, patterns);
}

// One row of a decoder's outcomes: its code, and a header handed out only
// when it decoded.
template <typename Decode>
void ExpectDecodeOutcome(Decode decode, const Bytes& bytes, int64_t max_pixels, int32_t result,
                         int32_t done) {
  void* info = nullptr;
  void* bits = nullptr;
  EXPECT_EQ(decode(bytes.data(), bytes.size(), max_pixels, &info, &bits), result);
  EXPECT_EQ(info != nullptr, result == done);
  BlockFree(info);
  BlockFree(bits);
}

}  // namespace plugins::testing
