// The Exif block of a picture that a plug-in reads, in the form the JPEG
// readers give it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/boundary.h"
#include "decoders.h"
#include "platform/block.h"
#include "platform/file.h"
#include "susie_host.h"
#include "zanto.h"

namespace {

// Every block handed out starts with these six bytes, whether or not the plug-in's data had them.
constexpr uint8_t kApp1Mark[6] = {'E', 'x', 'i', 'f', 0, 0};
// Far beyond any camera's block; a larger one is taken for damage.
constexpr size_t kMaxExifBytes = size_t{16} << 20;

// Both byte orders count: "II" with 42 little-endian or "MM" with 42 big-endian; eight bytes cover
// the header and the IFD0 offset.
bool StartsTiff(const uint8_t* p, size_t n) {
  return n >= 8 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
                    (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42));
}

// The orientation tag of IFD0 of a TIFF structure: a SHORT held in its entry.
int32_t OrientationOf(const uint8_t* t, size_t n) {
  // 1 is the answer for anything missing, out of bounds or not a SHORT.
  if (!StartsTiff(t, n)) return 1;
  const bool big = t[0] == 'M';
  auto u16 = [&](size_t at) -> uint32_t {
    return big ? uint32_t(t[at]) << 8 | t[at + 1] : uint32_t(t[at + 1]) << 8 | t[at];
  };
  auto u32 = [&](size_t at) {
    return big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
  };
  const size_t ifd = u32(4);
  // The entry count must lie inside the data; each entry after it is bounds-checked before it is
  // read.
  if (ifd + 2 > n) return 1;
  for (size_t i = 0, count = u16(ifd); i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > n) return 1;
    if (u16(entry) != 0x0112) continue;
    // A SHORT sits in the first two bytes of the value field, in the file's byte order.
    const uint32_t value = u16(entry + 8);
    return u16(entry + 2) == 3 && value >= 1 && value <= 8 ? int32_t(value) : 1;
  }
  return 1;
}

}  // namespace

extern "C" int32_t GetPlugInOrientation(const void* path, int32_t path_mode) {
  return zanto::Guarded<int32_t>(1, [&]() -> int32_t {
    void* block = nullptr;
    int32_t length = 0;
    // GetPlugInExif reports success as -1; anything else means there is no block and the default
    // orientation applies.
    if (GetPlugInExif(path, path_mode, &block, &length) != -1) return 1;
    // The block starts with kApp1Mark, and GetPlugInExif has already checked that at least eight
    // TIFF bytes follow it.
    const int32_t o = OrientationOf(static_cast<const uint8_t*>(block) + sizeof kApp1Mark,
                                    static_cast<size_t>(length) - sizeof kApp1Mark);
    BlockFree(block);
    return o;
  });
}

extern "C" int32_t GetPlugInExif(const void* path, int32_t path_mode, void** out_block,
                                 int32_t* out_length) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto::codecs;
    // Returns 1 for missing outputs or an unopenable file, 0 when no usable Exif is found or
    // memory runs out, and -1 once the block is set.
    if (!out_block || !out_length) return 1;
    const std::string name = platform::NativePath(path, path_mode);
    if (!platform::ReadFile(name).ok()) return 1;
    std::vector<uint8_t> found;
    if (PlugInExif(name, found) != kProfileFound) return 0;
    const bool marked =
        found.size() >= sizeof kApp1Mark && std::memcmp(found.data(), kApp1Mark, 6) == 0;
    // A 1000-byte block that starts with the mark gives tiff_size 994; a bare 994-byte TIFF gives
    // the same total of 1000.
    const size_t tiff_at = marked ? sizeof kApp1Mark : 0;
    const size_t tiff_size = found.size() - tiff_at;
    if (!StartsTiff(found.data() + tiff_at, tiff_size) || tiff_size > kMaxExifBytes) return 0;
    // The 16 MiB limit keeps this total well inside int32_t.
    const size_t total = sizeof kApp1Mark + tiff_size;
    void* block = BlockAlloc(total);
    if (!block) return 0;
    auto* out = static_cast<uint8_t*>(block);
    std::memcpy(out, kApp1Mark, sizeof kApp1Mark);
    std::memcpy(out + sizeof kApp1Mark, found.data() + tiff_at, tiff_size);
    *out_block = block;
    *out_length = static_cast<int32_t>(total);
    return -1;
  });
}
