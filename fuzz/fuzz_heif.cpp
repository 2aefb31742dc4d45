#include <cstddef>
#include <cstdint>
#include <vector>

#include "heif_read.h"
#include "platform/block.h"

// libheif's AV1 glue leaves a block of dav1d's behind on some broken
// streams; that leak is the libraries', not this decoder's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libdav1d.so\n";
}

// Pictures beyond 4 megapixels are refused, as kFuzzLimits does for the
// library's own loaders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* info = nullptr;
  void* bits = nullptr;
  if (size >= 12) (void)plugins::heif::IsHeif(data);
  plugins::heif::DecodeHeif(data, size, int64_t{1} << 22, &info, &bits);
  std::vector<uint8_t> profile;
  plugins::heif::ReadHeifProfile(data, size, profile);
  std::vector<uint8_t> exif;
  plugins::heif::ReadHeifExif(data, size, exif);
  BlockFree(info);
  BlockFree(bits);
  return 0;
}
