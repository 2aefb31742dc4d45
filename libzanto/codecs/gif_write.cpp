/*
 * Encodes a DIB as a GIF with one image covering the whole screen. SaveGIF checks its arguments
 * and quantises the pixels to at most 2^bits colours. Encode then writes that palette as the
 * global map, followed by the index rows, through WriteData into an AtomicWriter. The writer is
 * committed only after encoding and closing both succeed, and the result is -1 on success or 0
 * otherwise.
 */
#include <gif_lib.h>

#include <memory>

#include "core/boundary.h"
#include "core/dib.h"
#include "platform/file.h"
#include "quantize.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

int WriteData(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<platform::AtomicWriter*>(gif->UserData);
  // giflib counts the returned bytes as written, so 0 reports a failed or negative write.
  return n >= 0 && out->Write(data, static_cast<size_t>(n)) ? n : 0;
}

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Writes one full-size image with a global map; false at the first failure.
bool Encode(platform::AtomicWriter& out, int32_t width, int32_t height, int bits,
            const Quantized& q) {
  // The map is sized 1 << bits, which is 2 to 256 entries for bits 1 to 8.
  std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, nullptr));
  if (!map) return false;
  for (size_t i = 0; i < q.map.size(); ++i) map->Colors[i] = {q.map[i].r, q.map[i].g, q.map[i].b};
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteData, &error);
  if (!gif) return false;
  bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, map.get()) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  // Rows of q.index go out top to bottom, width indices each, and the loop stops at the first
  // failure.
  for (int32_t y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(q.index.data()) + int64_t{y} * width, width) !=
         GIF_ERROR;
  // Closing writes the trailer and frees the file either way.
  const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
  return ok && closed;
}

}  // namespace
}  // namespace zanto::codecs

extern "C" int32_t SaveGIF(const char* path, const void* header, const void* pixels, int32_t bits,
                           int32_t diffusion) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    using namespace zanto::codecs;
    // GIF colour resolution is 1 to 8 bits per index, so other values are refused.
    if (!path || !header || !pixels || bits < 1 || bits > 8 || PixelBytesOf(header) < 0) return 0;
    const BitmapInfoHeader h = ReadHeader(header);
    // Screen and image sizes are 16-bit fields.
    if (h.biWidth > 65535 || h.biHeight > 65535) return 0;
    Quantized q;
    if (!Quantize(header, pixels, bits, diffusion, q)) return 0;
    platform::AtomicWriter out(platform::NativePath(path, platform::kPathNarrow));
    if (!out.ok() || !Encode(out, h.biWidth, h.biHeight, bits, q)) return 0;
    // Without Commit the writer is not committed, so a failed encode never reaches the caller as
    // success.
    return out.Commit() ? -1 : 0;
  });
}
