#include <cstddef>
#include <cstdint>

#include "codecs/decoders.h"
#include "fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zanto::codecs;
  // Whole, previewed, and reduced for a shrink into a reused block.
  for (int request_kind = 0; request_kind < 3; ++request_kind) {
    ByteSource source(data, size);
    zanto::OwnedImage image;
    zanto::OwnedBlock spare(request_kind == 2 ? BlockAlloc(4096) : nullptr);
    JpegRequest request;
    if (request_kind == 1) request.preview = 20;
    if (request_kind == 2) {
      request.fit_width = request.fit_height = 5;
      request.spare = &spare.get();
    }
    DecodeJpeg(source, request, kFuzzLimits, image);
  }
  return 0;
}
