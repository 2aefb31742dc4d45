/*
 * Decodes the input as GIF straight from memory under kFuzzLimits, once per run, into an image
 * scoped to the loop body.
 */
#include <cstddef>
#include <cstdint>

#include "codecs/decoders.h"
#include "fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zanto::codecs;
  for (int32_t preview : {0}) {
    ByteSource source(data, size);
    zanto::OwnedImage image;
    (void)preview;
    DecodeGif(source, kFuzzLimits, image);
  }
  return 0;
}
