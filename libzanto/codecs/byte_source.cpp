/*
 * Reads either from a file at a moving offset or from a memory span. A failed file read sets
 * failed_, and every later Read then returns 0.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace zanto::codecs {

size_t ByteSource::Read(void* buf, size_t n) {
  if (failed_ || n == 0) return 0;
  if (file_) {
    int64_t got = file_->ReadAt(pos_, buf, n);
    if (got < 0) {
      failed_ = true;
      return 0;
    }
    pos_ += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
  }
  // A position past size_ leaves 0 bytes rather than wrapping.
  size_t left = pos_ < size_ ? size_ - static_cast<size_t>(pos_) : 0;
  size_t take = std::min(n, left);
  if (take) std::memcpy(buf, data_ + pos_, take);
  pos_ += take;
  return take;
}

}  // namespace zanto::codecs
