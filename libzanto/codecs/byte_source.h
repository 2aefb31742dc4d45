// Where a decoder reads its bytes from: a file from a given offset, or a span
// of memory (fuzzing and tests decode straight from memory).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace zanto::codecs {

class ByteSource {
 public:
  ByteSource(const platform::ReadFile& file, uint64_t offset) : file_(&file), pos_(offset) {}
  ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Bytes read into buf, fewer at the end; 0 at the end or after an error.
  size_t Read(void* buf, size_t n);
  bool failed() const { return failed_; }

 private:
  const platform::ReadFile* file_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint64_t pos_ = 0;
  bool failed_ = false;
};

// The most pixels a decoder may make; the exported loaders allow every
// picture whose pixel block stays below 2 GiB, the fuzz targets less.
struct DecodeLimits {
  int64_t max_pixels = INT64_MAX;
};

}  // namespace zanto::codecs
