#include "dib.h"
#include "platform/system.h"
#include "zanto.h"

namespace zanto {

bool NewImage(int32_t width, int32_t height, const void* template_header, OwnedImage& out) {
  if (!FitsPixelLimit(width, height)) return false;
  OwnedImage image(BlockAlloc(kHeaderBlockSize), nullptr);
  if (!image.header()) return false;
  image.ResetPixels(BlockAlloc(static_cast<size_t>(DibStride(width) * height)));
  if (!image.pixels()) return false;
  BitmapInfoHeader h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  if (template_header) {
    BitmapInfoHeader t = ReadHeader(template_header);
    h.biXPelsPerMeter = t.biXPelsPerMeter;
    h.biYPelsPerMeter = t.biYPelsPerMeter;
  }
  WriteHeader(image.header(), h);
  out = std::move(image);
  return true;
}

int64_t PixelBytesOf(const void* header) {
  if (!header) return -1;
  BitmapInfoHeader h = ReadHeader(header);
  if (h.biBitCount != 24 || !FitsPixelLimit(h.biWidth, h.biHeight)) return -1;
  return DibStride(h.biWidth) * h.biHeight;
}

bool SourceFits(const void* header, int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxPixelBytes / 3) return false;
  int64_t have = PixelBytesOf(header);
  return have >= 0 && DibStride(width) <= have / height;
}

}  // namespace zanto

namespace {
void* g_instance = nullptr;  // handed to dialogs as the owner of their templates
}

extern "C" {

int32_t GetWinVer(void) {
  platform::OsVersion v = platform::QueryOsVersion();
  if (!v.ok) return -1;
  if (v.platform == 1) {
    if (v.major != 4) return 0;
    return v.minor == 0 ? 1 : 2;
  }
  return v.platform == 2 ? v.major : 0;
}

int32_t CreateFullColorBitmap(void** out_header, void** out_pixels, int32_t width, int32_t height,
                              int32_t* out_stride, const void* template_header) {
  if (!out_header || !out_pixels) return 0;
  zanto::OwnedImage image;
  if (!zanto::NewImage(width, height, template_header, image)) return 0;
  if (out_stride) *out_stride = static_cast<int32_t>(zanto::DibStride(width));
  image.HandOver(out_header, out_pixels);
  return -1;
}

int32_t DllMain(void* instance, int32_t reason, void*) {
  if (reason == 1) g_instance = instance;
  return 1;
}

}  // extern "C"
