#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/block.h"
#include "webp_read.h"

// Pictures beyond 4 megapixels are refused, as kFuzzLimits does for the
// library's own loaders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* info = nullptr;
  void* bits = nullptr;
  if (size >= 16) (void)plugins::webp::IsWebp(data);
  plugins::webp::DecodeWebp(data, size, int64_t{1} << 22, &info, &bits);
  std::vector<uint8_t> exif;
  plugins::webp::ReadWebpExif(data, size, exif);
  std::vector<uint8_t> profile;
  plugins::webp::ReadWebpProfile(data, size, profile);
  BlockFree(info);
  BlockFree(bits);
  return 0;
}
