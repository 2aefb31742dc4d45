#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/boundary.h"
#include "dib.h"
#include "platform/system.h"
#include "zanto.h"

namespace zanto {
namespace {

// A camera picture is tens of megabytes; in 4 KiB pages the kernel spends
// more time faulting in and zeroing it (and unmapping it again) than the
// decoder spends filling it. Large pages cut that to a few percent, and the
// row-to-row walks of the resamplers miss the TLB far less.
void PreferLargePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr size_t kLargePage = size_t{2} << 20;
  if (size < 2 * kLargePage) return;
  const uintptr_t page = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  // Only a hint: where the kernel has no large pages it uses small ones.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace

bool NewImage(int32_t width, int32_t height, const void* template_header, OwnedImage& out) {
  if (!FitsPixelLimit(width, height)) return false;
  OwnedImage image(BlockAlloc(kHeaderBlockSize), nullptr);
  if (!image.header()) return false;
  const size_t bytes = static_cast<size_t>(DibStride(width) * height);
  image.ResetPixels(BlockAlloc(bytes));
  if (!image.pixels()) return false;
  PreferLargePages(image.pixels(), bytes);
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

bool NewImageReusing(int32_t width, int32_t height, const void* template_header, void*& spare,
                     OwnedImage& out) {
  if (!FitsPixelLimit(width, height)) return false;
  const int64_t stride = DibStride(width);
  if (!spare || BlockSize(spare) < static_cast<size_t>(stride * height)) {
    // Too small: let it go before the new block is made, not beside it.
    BlockFree(std::exchange(spare, nullptr));
    return NewImage(width, height, template_header, out);
  }
  OwnedImage image;
  // A one-pixel image supplies the header; its pixel block is swapped out.
  if (!NewImage(1, 1, template_header, image)) return false;
  BitmapInfoHeader h = ReadHeader(image.header());
  h.biWidth = width;
  h.biHeight = height;
  WriteHeader(image.header(), h);
  image.ResetPixels(std::exchange(spare, nullptr));
  // Writers copy whole rows, padding included: stale bytes there would show.
  const int64_t used = int64_t{width} * 3;
  if (stride > used)
    for (int64_t y = 0; y < height; ++y)
      std::memset(image.pixels() + y * stride + used, 0, static_cast<size_t>(stride - used));
  out = std::move(image);
  return true;
}

int32_t WinVerOf(const platform::OsVersion& v) {
  if (!v.ok) return -1;
  if (v.platform == 1) {
    if (v.major != 4) return 0;
    return v.minor == 0 ? 1 : 2;
  }
  return v.platform == 2 ? v.major : 0;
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

int32_t GetWinVer(void) { return zanto::WinVerOf(platform::QueryOsVersion()); }

int32_t CreateFullColorBitmap(void** out_header, void** out_pixels, int32_t width, int32_t height,
                              int32_t* out_stride, const void* template_header) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    if (!out_header || !out_pixels) return 0;
    zanto::OwnedImage image;
    if (!zanto::NewImage(width, height, template_header, image)) return 0;
    if (out_stride) *out_stride = static_cast<int32_t>(zanto::DibStride(width));
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}

int32_t DllMain(void* instance, int32_t reason, void*) {
  if (reason == 1) g_instance = instance;
  return 1;
}

}  // extern "C"
