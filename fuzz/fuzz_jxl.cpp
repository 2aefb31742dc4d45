#include <cstddef>
#include <cstdint>
#include <vector>

#include "jxl_read.h"
#include "platform/block.h"

// Pictures beyond 4 megapixels are refused, as kFuzzLimits does for the
// library's own loaders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* info = nullptr;
  void* bits = nullptr;
  if (size >= 12) (void)plugins::jxl::IsJxl(data);
  plugins::jxl::DecodeJxl(data, size, int64_t{1} << 22, &info, &bits);
  std::vector<uint8_t> profile;
  plugins::jxl::ReadJxlProfile(data, size, profile);
  std::vector<uint8_t> exif;
  plugins::jxl::ReadJxlExif(data, size, exif);
  BlockFree(info);
  BlockFree(bits);
  return 0;
}
