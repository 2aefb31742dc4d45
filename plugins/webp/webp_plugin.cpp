// The WebP import filter: the entry points the picture host looks up.
#include <exception>
#include <vector>

#include "plugin_file.h"
#include "webp_read.h"
#include "zanto/codecs.h"

// C linkage keeps the entry point names unmangled, and default visibility exports them from the
// shared library so the host can look them up by name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace plugins;

// WebP's RIFF size field is 32 bits, so no real file is larger.
constexpr size_t kMaxFileBytes = size_t{1} << 32;

// No exception may cross into the host.
template <typename Fn>
int32_t Guarded(Fn fn) {
  // Every entry point that allocates runs its body in here, so an allocation failure becomes
  // kNoMemory and any other exception becomes kInternalError.
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (...) {
    return kInternalError;
  }
}

}  // namespace

// Indexes 0 to 3 give the plugin's strings through Answer; any other index returns 0.
EXPORT int32_t GetPluginInfo(int32_t info_no, char* buffer, int32_t length) {
  switch (info_no) {
    case 0: return Answer("00IN", buffer, length);
    case 1: return Answer("WebP plug-in (libwebp)", buffer, length);
    case 2: return Answer("*.webp", buffer, length);
    case 3: return Answer("WebP", buffer, length);
    default: return 0;
  }
}

EXPORT int32_t IsSupported(const char*, const void* data) {
  // A null data pointer answers 0; otherwise IsWebp reads 16 bytes, so the host must supply at
  // least that many.
  return data && webp::IsWebp(static_cast<const uint8_t*>(data)) ? 1 : 0;
}

EXPORT int32_t GetPictureInfo(const char* name, int32_t offset, uint32_t flag,
                              zanto_spi_picture_info* info) {
  return Guarded([&]() -> int32_t {
    // A null info or any nonzero flag is refused as kUnknownFormat.
    if (!info || flag != 0) return kUnknownFormat;
    std::vector<uint8_t> file;
    if (!ReadFrom(name, offset, kMaxFileBytes, file)) return kReadError;
    int32_t width = 0, height = 0;
    if (const int32_t r = webp::ReadWebpSize(file.data(), file.size(), width, height); r != kDone)
      return r;
    *info = {};
    info->width = width;
    info->height = height;
    // 24 matches the BGR rows that DecodeWebp writes.
    info->colour_depth = 24;
    return kDone;
  });
}

EXPORT int32_t GetPicture(const char* name, int32_t offset, uint32_t flag, void** info,
                          void** bits, zanto_spi_progress progress, intptr_t user) {
  return Guarded([&]() -> int32_t {
    if (!info || !bits || flag != 0) return kUnknownFormat;
    // Progress is reported as 0 of 1 before any work; a nonzero answer stops with kStopped before
    // the file is read.
    if (progress && progress(0, 1, user) != 0) return kStopped;
    std::vector<uint8_t> file;
    if (!ReadFrom(name, offset, kMaxFileBytes, file)) return kReadError;
    // The pixel cap is a third of kMaxPixelBytes because each pixel takes three bytes, so the
    // unpadded rows stay within kMaxPixelBytes.
    const int32_t r = webp::DecodeWebp(file.data(), file.size(), kMaxPixelBytes / 3, info, bits);
    // 1 of 1 is reported only on success, and its answer is ignored because the work is already
    // done.
    if (r == kDone && progress) progress(1, 1, user);
    return r;
  });
}
