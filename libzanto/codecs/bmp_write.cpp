/*
 * Saves a 40-byte info header and its pixel block as a BMP file, written through an atomic writer
 * that must commit; returns -1 on success and 0 on failure.
 */
#include "core/boundary.h"
#include "core/dib.h"
#include "platform/file.h"
#include "zanto.h"

extern "C" int32_t SaveBMP(const char* path, const void* header, const void* pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!path || !header || !pixels) return 0;
    const int64_t bytes = PixelBytesOf(header);
    if (bytes < 0) return 0;

    uint8_t file_header[54] = {'B', 'M'};
    // For example, 3000 pixel bytes give a file size of 3054.
    const uint32_t file_size = static_cast<uint32_t>(54 + bytes);
    std::memcpy(file_header + 2, &file_size, 4);
    // Pixels start right after the 54 header bytes, since no palette is written.
    file_header[10] = 54;
    std::memcpy(file_header + 14, header, 40);

    platform::AtomicWriter out(platform::NativePath(path, platform::kPathNarrow));
    if (!out.Write(file_header, sizeof file_header)) return 0;
    if (!out.Write(pixels, static_cast<size_t>(bytes))) return 0;
    return out.Commit() ? -1 : 0;
  });
}
