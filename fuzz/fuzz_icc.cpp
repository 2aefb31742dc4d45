#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "platform/block.h"
#include "zanto.h"

// The profile reader joins APP2 chunks by their own numbers and inflates
// PNG iCCP chunks: both lengths and counts come from the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* extension : {".jpg", ".png"}) {
    const FuzzFile file(data, size, extension);
    void* block = nullptr;
    int32_t length = 0;
    if (GetICCProfile(file.path(), 0, &block, &length) == -1) {
      // Touch every byte: a short block shows under the sanitizers.
      volatile uint8_t sum = 0;
      for (int32_t i = 0; i < length; ++i) sum = sum + static_cast<const uint8_t*>(block)[i];
      BlockFree(block);
    }
  }
  return 0;
}
