/*
 * Fuzzes the in-memory JPEG decoder three ways: whole, with preview 20, and fitted to 5 x 5 with a
 * 4096-byte spare block. After a whole decode that returns -1, CheckBands decodes again through
 * each band-fed shrink kind and traps unless the result matches the shrink of the whole picture
 * byte for byte.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codecs/decoders.h"
#include "fuzz_limits.h"
#include "zanto.h"

namespace {

// The picture decoded into a band-fed shrink must be the whole picture's
// shrink, byte for byte, whenever the whole decode succeeds.
void CheckBands(const uint8_t* data, size_t size, const zanto::OwnedImage& whole) {
  using namespace zanto::codecs;
  const zanto::BitmapInfoHeader h = zanto::ReadHeader(whole.header());
  const int32_t w = h.biWidth, ht = h.biHeight;
  for (int kind = 0; kind < 2; ++kind) {
    BandShrink shrink;
    shrink.kind = kind == 0 ? zanto::BandKind::kAreaAverage : zanto::BandKind::kExactArea;
    shrink.src_w = w;
    shrink.src_h = ht;
    // The targets are a third of the width and half the height, each plus one, so a 640 x 480
    // picture shrinks to 214 x 241.
    shrink.scaled_w = shrink.canvas_w = w / 3 + 1;
    shrink.scaled_h = shrink.canvas_h = ht / 2 + 1;
    shrink.offset_y = kind;  // a margin row on the exact shrink's canvas
    // With kind 1 the canvas grows by one row to hold the offset, so the compared bytes include
    // that margin row.
    shrink.canvas_h += kind;
    ByteSource source(data, size);
    zanto::OwnedImage banded;
    // A band decode that fails where the whole decode succeeded traps.
    if (DecodeJpegShrunk(source, shrink, kFuzzLimits, banded) != -1) __builtin_trap();
    void* header = nullptr;
    void* pixels = nullptr;
    const auto whole_shrink = kind == 0 ? DoZantoM1a : DoZantoM2b;
    if (whole_shrink(whole.header(), whole.pixels(), &header, &pixels, w, ht, shrink.scaled_w,
                     shrink.scaled_h, shrink.canvas_w, shrink.canvas_h, 0, shrink.offset_y, 0, 0, 0,
                     nullptr, 0, 0) != -1)
      __builtin_trap();
    zanto::OwnedImage expected(header, pixels);
    const size_t bytes = static_cast<size_t>(zanto::DibStride(shrink.canvas_w) * shrink.canvas_h);
    if (std::memcmp(banded.pixels(), expected.pixels(), bytes) != 0) __builtin_trap();
  }
}

}  // namespace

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
    // Bands are checked only against the whole decode, and only when it returned -1, since
    // CheckBands reads the header and pixels of that image.
    if (DecodeJpeg(source, request, kFuzzLimits, image) == -1 && request_kind == 0)
      CheckBands(data, size, image);
  }
  return 0;
}
