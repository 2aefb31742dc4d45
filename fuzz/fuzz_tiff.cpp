#include <cstddef>
#include <cstdint>

#include "platform/block.h"
#include "tiff_read.h"

// Pictures beyond 4 megapixels are refused, as kFuzzLimits does for the
// library's own loaders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* info = nullptr;
  void* bits = nullptr;
  plugins::tiff::DecodeTiff(data, size, int64_t{1} << 22, &info, &bits);
  BlockFree(info);
  BlockFree(bits);
  return 0;
}
