/*
 * Moves 24-bit DIB images to and from a clipboard reached through the callbacks and user pointer
 * of zanto_clipboard. CopyBMP packs a 40-byte header and its pixels into one block and gives it to
 * set_dib after emptying the clipboard. PasteBMP fetches a DIB with get_dib, and Paste turns its
 * indexed, 16-, 24- or 32-bit rows into a 24-bit image. Both keep the clipboard open through
 * OpenClipboard for the whole exchange and report -1 for success.
 */
#include <vector>

#include "core/boundary.h"
#include "dib.h"
#include "zanto.h"

namespace zanto {
namespace {

// Keeps the clipboard open for the life of the scope.
class OpenClipboard {
 public:
  // The clipboard counts as open only when the open callback exists and reports success; close
  // runs only after such an open.
  explicit OpenClipboard(zanto_clipboard* c) : c_(c) { open_ = c_->open && c_->open(c_->user); }
  ~OpenClipboard() {
    if (open_ && c_->close) c_->close(c_->user);
  }
  bool ok() const { return open_; }

 private:
  zanto_clipboard* c_;
  bool open_ = false;
};

struct Mask {
  uint32_t shift = 0;
  uint32_t width = 0;
};

// Finds the lowest set bit and the run of set bits above it. Example: 0x07E0 gives shift 5, width
// 6; a zero mask gives shift 32, width 0.
Mask MeasureMask(uint32_t m) {
  Mask k;
  while (k.shift < 32 && !(m >> k.shift & 1)) ++k.shift;
  while (k.shift + k.width < 32 && (m >> (k.shift + k.width) & 1)) ++k.width;
  return k;
}

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// -1 when pasted, 0 when nothing usable is found, 1 for a DIB form that is not taken.
enum PasteCode : int32_t { kPasted = -1, kNothing = 0, kUnsupportedForm = 1 };

int32_t Paste(const uint8_t* dib, size_t size, OwnedImage& result) {
  if (size < 40) return kNothing;
  // The header is copied before any check, so the 24-bit path keeps it as it stands.
  OwnedImage image(BlockAlloc(40), nullptr);
  if (!image.header()) return kNothing;
  std::memcpy(image.header(), dib, 40);
  BitmapInfoHeader h = ReadHeader(dib);
  if (h.biSize != 40) return kUnsupportedForm;
  const int bits = h.biBitCount;
  if (h.biWidth < 1 || h.biHeight < 1) return kUnsupportedForm;  // top-down is not taken
  if (!FitsPixelLimit(h.biWidth, h.biHeight)) return kNothing;

  size_t data = 40;
  // Without bitfields, 16-bit pixels are read as 5-5-5.
  Mask masks[3] = {{10, 5}, {5, 5}, {0, 5}};  // red, green, blue of 5-5-5
  if (h.biCompression != 0) {
    // Bitfields are taken only for 16 and 32 bits, and only when biSizeImage equals width × height
    // × bytes per pixel exactly.
    if (h.biCompression != 3 || (bits != 16 && bits != 32) ||
        int64_t{h.biSizeImage} != int64_t{h.biWidth} * h.biHeight * (bits / 8))
      return kUnsupportedForm;
    if (size < 52) return kNothing;
    for (int i = 0; i < 3; ++i) {
      masks[i] = MeasureMask(U32(dib + 40 + 4 * i));
      // A zero mask (shift 32) or a field wider than 8 bits is refused.
      if (masks[i].shift > 31 || masks[i].width > 8) return kNothing;
    }
    for (const Mask& m : masks)
      if (bits == 32 && m.width != 8) return kUnsupportedForm;
    data = 52;
  }
  const int64_t src_stride = PackedStride(h.biWidth, bits);
  const int64_t out_stride = DibStride(h.biWidth);

  if (bits == 1 || bits == 4 || bits == 8) {
    const int64_t entries = h.biClrUsed != 0 ? h.biClrUsed : (int64_t{1} << bits);
    // Rows start after the palette, and the whole block must lie within size before expansion.
    const int64_t rows_at = int64_t(data) + entries * 4;
    if (rows_at + src_stride * h.biHeight > int64_t(size)) return kNothing;
    // The DIB's own header goes to the expansion, with at most 256 palette entries.
    if (!ExpandPalette(dib, dib + data, 4, static_cast<int32_t>(std::min<int64_t>(entries, 256)),
                       dib + rows_at, result))
      return kNothing;
    return kPasted;
  }
  if (bits != 16 && bits != 24 && bits != 32) return kUnsupportedForm;
  if (int64_t(data) + src_stride * h.biHeight > int64_t(size)) return kNothing;
  image.ResetPixels(BlockAlloc(static_cast<size_t>(out_stride * h.biHeight)));
  if (!image.pixels()) return kNothing;

  const uint8_t* rows = dib + data;
  if (bits == 24) {
    std::memcpy(image.pixels(), rows, static_cast<size_t>(out_stride * h.biHeight));
  } else {
    uint32_t bitmask[3];
    for (int i = 0; i < 3; ++i)
      bitmask[i] =
          data == 52 ? U32(dib + 40 + 4 * i) : ((1u << masks[i].width) - 1) << masks[i].shift;
    for (int32_t y = 0; y < h.biHeight; ++y) {
      const uint8_t* in = rows + y * src_stride;
      uint8_t* o = image.pixels() + y * out_stride;
      for (int32_t x = 0; x < h.biWidth; ++x, o += 3) {
        if (bits == 32) {
          // Only the first three bytes of each 32-bit pixel are kept; the field positions are not
          // used.
          std::memcpy(o, in + 4 * x, 3);
          continue;
        }
        const uint32_t v = in[2 * x] | in[2 * x + 1] << 8;
        for (int c = 0; c < 3; ++c) {  // o[0] blue from masks[2], o[2] red from masks[0]
          const Mask& m = masks[2 - c];
          // The field is shifted down and then up so its top bit lands on bit 7: a 6-bit green of
          // 63 becomes 252.
          o[c] = static_cast<uint8_t>(((v & bitmask[2 - c]) >> m.shift) << (8 - m.width));
        }
      }
    }
    // The header now describes the 24-bit uncompressed rows made here.
    h.biBitCount = 24;
    h.biCompression = 0;
    h.biSizeImage = static_cast<uint32_t>(out_stride * h.biHeight);
    WriteHeader(image.header(), h);
  }
  result = std::move(image);
  return kPasted;
}

}  // namespace
}  // namespace zanto

extern "C" {

int32_t CopyBMP(zanto_clipboard* clipboard, const void* header, const void* pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!clipboard || !header || !pixels) return 0;
    const int64_t bytes = PixelBytesOf(header);
    if (bytes < 0) return 0;
    // Header and pixels go into one block, header first.
    void* block = BlockAlloc(static_cast<size_t>(bytes) + 40);
    if (!block) return 0;
    std::memcpy(block, header, 40);
    std::memcpy(static_cast<uint8_t*>(block) + 40, pixels, static_cast<size_t>(bytes));
    OpenClipboard open(clipboard);
    if (!open.ok()) {
      BlockFree(block);
      return 0;
    }
    if (clipboard->empty) clipboard->empty(clipboard->user);
    // The block is freed here only when set_dib is missing or refuses it.
    if (!clipboard->set_dib || !clipboard->set_dib(clipboard->user, block)) {
      BlockFree(block);
      return 0;
    }
    return -1;
  });
}

int32_t PasteBMP(zanto_clipboard* clipboard, void** out_header, void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    if (!clipboard || !out_header || !out_pixels || !clipboard->get_dib) return 0;
    OpenClipboard open(clipboard);
    if (!open.ok()) return 0;
    size_t size = 0;
    // The DIB is read and converted before this scope ends and the clipboard closes.
    const void* dib = clipboard->get_dib(clipboard->user, &size);
    if (!dib) return 0;
    OwnedImage image;
    int32_t code = Paste(static_cast<const uint8_t*>(dib), size, image);
    if (code == -1) image.HandOver(out_header, out_pixels);
    return code;
  });
}

}  // extern "C"
