// Free space and short path names: no windows involved.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>

#include "core/boundary.h"
#include "platform/text.h"
#include "shell/shell_logic.h"
#include "zanto.h"

namespace {

constexpr int32_t kShortPathMax = 260;

bool Exists(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0;
}

}  // namespace

extern "C" {

int32_t GetDriveFree(const char* root, int32_t* out_bytes, int32_t* out_kb, int32_t* out_mb,
                     int32_t* out_gb) {
  struct statvfs vfs;
  zanto::FreeParts parts{0, 0, 0, out_gb ? *out_gb : 0};
  if (root && statvfs(root, &vfs) == 0)
    parts = zanto::SplitFreeBytes(static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize);
  if (out_bytes) *out_bytes = parts.bytes;
  if (out_kb) *out_kb = parts.kb;
  if (out_mb) *out_mb = parts.mb;
  if (out_gb) *out_gb = parts.gb;
  return -1;
}

int32_t ConvShortPathNameA(const char* path, char* out) {
  if (!out || !Exists(path)) return -1;
  const size_t length = std::strlen(path);
  if (length > kShortPathMax) return -1;
  std::memcpy(out, path, length + 1);
  return static_cast<int32_t>(length);
}

int32_t ConvShortPathNameW(const char* path, char* out) {
  return zanto::Guarded<int32_t>(-1, [&]() -> int32_t {
    if (!out || !Exists(path)) return -1;
    const size_t length = std::strlen(path);
    const size_t units = platform::Utf8ToUtf16(path).size();
    // The caller's buffer holds 261 bytes: a path of 260 units can take more
    // bytes than that in UTF-8, and is then refused rather than overrun.
    if (units > kShortPathMax || length > kShortPathMax) return -1;
    std::memcpy(out, path, length);
    return static_cast<int32_t>(units);
  });
}

}  // extern "C"
