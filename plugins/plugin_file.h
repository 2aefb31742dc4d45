// What the picture plug-ins share: the file's bytes from an offset, the
// information texts, the 24-bit picture blocks the host takes over and the
// entry points' glue around a format's reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/block.h"
#include "zanto/codecs.h"

namespace plugins {

// The import filter's failure codes, as the host's callers know them.
enum Result : int32_t {
  kDone = 0,
  kStopped = 1,
  kUnknownFormat = 2,
  kBrokenData = 3,
  kNoMemory = 4,
  kReadError = 6,
  kInternalError = 8,
};

// A picture's rows end on four bytes and the whole block must stay within
// what the host accepts (and a 32-bit size in the header).
inline constexpr int64_t kMaxPixelBytes = INT32_MAX;
inline constexpr int64_t RowBytes(int64_t width) { return (width * 3 + 3) & ~int64_t{3}; }
inline constexpr bool FitsBlock(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPixelBytes / 3 &&
         RowBytes(width) <= kMaxPixelBytes / height;
}

// Answers one information number the way GetPluginInfo must: at most length
// bytes, NUL-terminated when there is room.
inline int32_t Answer(const char* text, char* buffer, int32_t length) {
  if (!buffer || length <= 0) return 0;
  const int32_t n = std::min(static_cast<int32_t>(std::strlen(text)), length);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  if (n < length) buffer[n] = '\0';
  return n;
}

// GetPluginInfo of an import filter: its answers by information number
// ("00IN", the description, then pattern and name of each picture type); 0
// past the last one.
inline int32_t AnswerInfo(int32_t info_no, std::initializer_list<const char*> answers, char* buffer,
                          int32_t length) {
  if (info_no < 0 || static_cast<size_t>(info_no) >= answers.size()) return 0;
  return Answer(answers.begin()[info_no], buffer, length);
}

// The file from byte offset to its end; false when it cannot be read or
// holds more than limit bytes from there.
inline bool ReadFrom(const char* name, int32_t offset, size_t limit, std::vector<uint8_t>& out) {
  if (!name || offset < 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name, "rb"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file.get());
  if (end < offset || static_cast<unsigned long>(end - offset) > limit) return false;
  if (std::fseek(file.get(), offset, SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(end - offset));
  return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

// A block made by BlockAlloc, released unless handed over.
struct Block {
  void* p = nullptr;
  explicit Block(size_t n) : p(BlockAlloc(n)) {}
  ~Block() { BlockFree(p); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void* release() { return std::exchange(p, nullptr); }
  uint8_t* bytes() const { return static_cast<uint8_t*>(p); }
};

// The 40-byte header of a bottom-up 24-bit picture.
inline void WriteHeader24(uint8_t* head, int32_t width, int32_t height) {
  auto put32 = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
  auto put16 = [](uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); };
  put32(head, 40);
  put32(head + 4, static_cast<uint32_t>(width));
  put32(head + 8, static_cast<uint32_t>(height));
  put16(head + 12, 1);
  put16(head + 14, 24);
  put32(head + 20, static_cast<uint32_t>(RowBytes(width) * height));
}

// Runs one entry point's work: no exception may cross into the host.
template <typename Fn>
int32_t Guarded(Fn fn) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (...) {
    return kInternalError;
  }
}

// GetPictureInfo over a size reader: read_size(data, size, width, height).
template <typename ReadSize>
int32_t PictureInfoOf(const char* name, int32_t offset, uint32_t flag, size_t max_file_bytes,
                      zanto_spi_picture_info* info, ReadSize read_size) {
  return Guarded([&]() -> int32_t {
    if (!info || flag != 0) return kUnknownFormat;
    std::vector<uint8_t> file;
    if (!ReadFrom(name, offset, max_file_bytes, file)) return kReadError;
    int32_t width = 0, height = 0;
    if (const int32_t r = read_size(file.data(), file.size(), width, height); r != kDone) return r;
    *info = {};
    info->width = width;
    info->height = height;
    info->colour_depth = 24;
    return kDone;
  });
}

// GetPicture over a decoder: decode(data, size, max_pixels, info, bits).
template <typename Decode>
int32_t PictureOf(const char* name, int32_t offset, uint32_t flag, size_t max_file_bytes,
                  void** info, void** bits, zanto_spi_progress progress, intptr_t user,
                  Decode decode) {
  return Guarded([&]() -> int32_t {
    if (!info || !bits || flag != 0) return kUnknownFormat;
    if (progress && progress(0, 1, user) != 0) return kStopped;
    std::vector<uint8_t> file;
    if (!ReadFrom(name, offset, max_file_bytes, file)) return kReadError;
    const int32_t r = decode(file.data(), file.size(), kMaxPixelBytes / 3, info, bits);
    if (r == kDone && progress) progress(1, 1, user);
    return r;
  });
}

// GetColourProfile over a profile reader: read_profile(data, size, profile)
// gives kDone with the profile, which is empty when the file carries none.
template <typename ReadProfile>
int32_t ProfileOf(const char* name, int32_t offset, uint32_t flag, size_t max_file_bytes,
                  void** profile, int32_t* length, ReadProfile read_profile) {
  return Guarded([&]() -> int32_t {
    if (!profile || !length || flag != 0) return kUnknownFormat;
    std::vector<uint8_t> file;
    if (!ReadFrom(name, offset, max_file_bytes, file)) return kReadError;
    std::vector<uint8_t> found;
    if (const int32_t r = read_profile(file.data(), file.size(), found); r != kDone) return r;
    if (found.empty()) return kUnknownFormat;
    if (found.size() > static_cast<size_t>(INT32_MAX)) return kNoMemory;
    Block block(found.size());
    if (!block.p) return kNoMemory;
    std::memcpy(block.p, found.data(), found.size());
    *length = static_cast<int32_t>(found.size());
    *profile = block.release();
    return kDone;
  });
}

// GetExifBlock over an Exif reader: read_exif(data, size, tiff) gives kDone
// with the TIFF structure, empty when the file carries none. The same shape
// as the profile's entry.
template <typename ReadExif>
int32_t ExifOf(const char* name, int32_t offset, uint32_t flag, size_t max_file_bytes, void** block,
               int32_t* length, ReadExif read_exif) {
  return ProfileOf(name, offset, flag, max_file_bytes, block, length, read_exif);
}

// The TIFF structure of an Exif payload that starts with its own offset to
// it, four bytes big-endian (a HEIF Exif item, a JPEG XL Exif box); empty
// when the offset leads outside the payload or to no TIFF header.
inline std::vector<uint8_t> TiffAfterOffset(const uint8_t* p, size_t n) {
  if (n < 4) return {};
  const uint32_t skip = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  if (skip > n - 4 || n - 4 - skip < 8) return {};
  const uint8_t* tiff = p + 4 + skip;
  const bool intel = tiff[0] == 'I' && tiff[1] == 'I' && tiff[2] == 42 && tiff[3] == 0;
  const bool motorola = tiff[0] == 'M' && tiff[1] == 'M' && tiff[2] == 0 && tiff[3] == 42;
  if (!intel && !motorola) return {};
  return std::vector<uint8_t>(tiff, p + n);
}

// Sets the orientation tag of IFD0 to 1 in place, for a library that has
// already turned the pixels by its own transforms: the block then describes
// the pixels as decoded, and nobody turns them again. A block without the
// tag, or too damaged to find it, is left as it is.
inline void MarkUpright(std::vector<uint8_t>& tiff) {
  const size_t n = tiff.size();
  if (n < 8) return;
  const bool big = tiff[0] == 'M';
  auto u16 = [&](size_t at) -> uint32_t {
    return big ? uint32_t(tiff[at]) << 8 | tiff[at + 1] : uint32_t(tiff[at + 1]) << 8 | tiff[at];
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
  };
  const size_t ifd = u32(4);
  if (ifd + 2 > n) return;
  const size_t count = u16(ifd);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > n) return;
    // A SHORT with one value, held in the entry itself.
    if (u16(entry) != 0x0112 || u16(entry + 2) != 3 || u32(entry + 4) != 1) continue;
    tiff[entry + 8] = big ? 0 : 1;
    tiff[entry + 9] = big ? 1 : 0;
    return;
  }
}

}  // namespace plugins

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
