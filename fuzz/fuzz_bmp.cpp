/*
 * Fuzzes the path-based BMP loader: the input goes to a temporary .bmp file and is loaded with
 * preview 0, then with preview 40.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_file.h"
#include "platform/block.h"
#include "zanto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures of more than 4 MP decode correctly but slowly; leave them out.
  if (size >= 26) {
    int32_t w = 0, h = 0;
    std::memcpy(&w, data + 18, 4);
    std::memcpy(&h, data + 22, 4);
    // The 64-bit absolute values keep INT32_MIN and the product of two large sizes from
    // overflowing; 2048 x 2048 is exactly 1 << 22 and passes, while 2049 x 2048 is skipped.
    if (std::llabs(int64_t{w}) * std::llabs(int64_t{h}) > (int64_t{1} << 22)) return 0;
  }
  const FuzzFile file(data, size, ".bmp");
  for (int32_t preview : {0, 40}) {
    void* header = nullptr;
    void* pixels = nullptr;
    if (LoadPicFile(file.path(), 0, &header, &pixels, preview) == -1) {
      BlockFree(header);
      BlockFree(pixels);
    }
  }
  return 0;
}
