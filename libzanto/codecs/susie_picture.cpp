/*
 * Loads a picture through the first plug-in that accepts the file and turns the plug-in's result
 * into a 24-bit DIB image. GetSPIPicture picks the picture or preview entry found by FindPlugIn
 * and tries it with no header offset, then with 128. It passes the two blocks it gets to Convert.
 * PlugInBlocks frees them unless Convert takes them over, which happens only for 24-bit pictures;
 * palette, 16-bit and 32-bit pictures are copied into a new image. GetSPIPicInfo asks the
 * plug-in's info entry the same two ways.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "core/boundary.h"
#include "core/dib.h"
#include "platform/file.h"
#include "susie_host.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

// The progress callback handed to plug-ins; it does nothing and returns 0.
int32_t GoOn(int32_t, int32_t, intptr_t) { return 0; }

// The two blocks a plug-in hands out; released unless taken over.
struct PlugInBlocks {
  void* info = nullptr;
  void* bits = nullptr;
  ~PlugInBlocks() {
    BlockFree(info);
    BlockFree(bits);
  }
};

// 16-bit (5-5-5) and 32-bit rows into a new picture with the info's resolution.
bool ConvertDirect(const BitmapInfoHeader& h, const void* info, const uint8_t* bits,
                   OwnedImage& out) {
  if (!NewImage(h.biWidth, h.biHeight, info, out)) return false;
  const int64_t in_stride = PackedStride(h.biWidth, h.biBitCount);
  const int64_t out_stride = DibStride(h.biWidth);
  for (int32_t y = 0; y < h.biHeight; ++y) {
    // Input and output rows are in the same order; only their strides differ.
    const uint8_t* in = bits + y * in_stride;
    uint8_t* o = out.pixels() + y * out_stride;
    for (int32_t x = 0; x < h.biWidth; ++x, o += 3) {
      if (h.biBitCount == 16) {
        // Each 16-bit pixel is little-endian. The low five bits go to the first byte (blue in DIB
        // order), and each field is shifted up 3, so 31 becomes 248.
        const unsigned v = in[2 * x] | in[2 * x + 1] << 8;
        o[0] = static_cast<uint8_t>((v & 31) << 3);
        o[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
        o[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
      } else {
        // A 32-bit pixel keeps its first three bytes and drops the fourth.
        std::memcpy(o, in + 4 * x, 3);
      }
    }
  }
  return true;
}

// Turns a plug-in's result into a DIB image; false when its blocks do not
// hold the picture their header describes.
bool Convert(PlugInBlocks& blocks, OwnedImage& out) {
  if (!blocks.info || !blocks.bits) return false;
  const size_t info_size = BlockSize(blocks.info);
  const size_t bits_size = BlockSize(blocks.bits);
  if (info_size < sizeof(BitmapInfoHeader)) return false;
  const BitmapInfoHeader h = ReadHeader(blocks.info);
  const int bits = h.biBitCount;
  // The header must lie inside the info block and describe uncompressed rows.
  if (h.biSize < 40 || h.biSize > info_size || h.biCompression != 0) return false;
  if (!FitsPixelLimit(h.biWidth, h.biHeight) || !WithinPicturePixels(h.biWidth, h.biHeight))
    return false;
  // Every row must fit in the bits block: the packed stride times the height may not exceed its
  // size.
  if (PackedStride(h.biWidth, bits) > static_cast<int64_t>(bits_size) / h.biHeight) return false;
  const auto* rows = static_cast<const uint8_t*>(blocks.bits);
  switch (bits) {
    case 24:
      // Both blocks are the library's own kind: the caller takes them as they are.
      out = OwnedImage(std::exchange(blocks.info, nullptr), std::exchange(blocks.bits, nullptr));
      return true;
    case 1:
    case 4:
    case 8: {
      const auto* table = static_cast<const uint8_t*>(blocks.info) + h.biSize;
      // The colour table follows the header in 4-byte entries. With biClrUsed 0 at 4 bits and 1024
      // bytes of table, entries is min(16, 256, 16) = 16.
      const int64_t room = static_cast<int64_t>((info_size - h.biSize) / 4);
      int64_t entries = h.biClrUsed != 0 ? h.biClrUsed : int64_t{1} << bits;
      entries = std::min({entries, room, int64_t{1} << bits});
      return ExpandPalette(blocks.info, table, 4, static_cast<int32_t>(entries), rows, out);
    }
    case 16:
    case 32:
      return ConvertDirect(h, blocks.info, rows, out);
    default:
      return false;
  }
}

}  // namespace
}  // namespace zanto::codecs

extern "C" int32_t GetSPIPicture(int32_t use_preview, const void* path, int32_t path_mode,
                                 void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!out_header || !out_pixels) return 0;
    const std::string name = platform::NativePath(path, path_mode);
    PlugIn plugin;
    if (name.empty() || !FindPlugIn(name, plugin)) return 0;
    zanto_spi_get_picture entry =
        use_preview == 1 && plugin.get_preview ? plugin.get_preview : plugin.get_picture;
    if (!entry) return 0;

    PlugInBlocks blocks;
    if (entry(name.c_str(), 0, 0, &blocks.info, &blocks.bits, GoOn, 0) != 0) {
      // Whatever a failed call left in the handles is not the plug-in's to give.
      blocks.info = blocks.bits = nullptr;
      if (entry(name.c_str(), 128, 0, &blocks.info, &blocks.bits, GoOn, 0) != 0) {
        blocks.info = blocks.bits = nullptr;
        // 1 when both attempts fail; 0 for bad arguments, no accepting plug-in or a result Convert
        // refuses; -1 once the image is handed over.
        return 1;
      }
    }
    zanto::OwnedImage image;
    if (!Convert(blocks, image)) return 0;
    image.HandOver(out_header, out_pixels);
    return -1;
  });
}

extern "C" int32_t GetSPIPicInfo(const void* path, int32_t path_mode, int32_t* out_width,
                                 int32_t* out_height, int32_t* out_depth) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using namespace zanto::codecs;
    const std::string name = platform::NativePath(path, path_mode);
    PlugIn plugin;
    // 1 when no plug-in or info entry is found, 2 when both attempts fail.
    if (name.empty() || !FindPlugIn(name, plugin) || !plugin.get_picture_info) return 1;
    zanto_spi_picture_info info{};
    if (plugin.get_picture_info(name.c_str(), 0, 0, &info) != 0) {
      info = {};
      if (plugin.get_picture_info(name.c_str(), 128, 0, &info) != 0) return 2;
    }
    if (out_width) *out_width = info.width;
    if (out_height) *out_height = info.height;
    if (out_depth) *out_depth = info.colour_depth;
    // The info's text block is freed here; only the sizes and depth are passed on.
    BlockFree(info.text);
    return -1;
  });
}
