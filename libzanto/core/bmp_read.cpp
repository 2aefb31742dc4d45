/*
 * Reads an uncompressed BMP file into a 24-bit bottom-up image, optionally reduced for a preview
 * by keeping every step-th pixel of every step-th row. Load reads the pixel offset and the info
 * header, widening a 12-byte core header to the 40-byte form. It rejects compression and depths it
 * does not take, picks the sampling, then sends indexed depths to LoadIndexed and 16-, 24- and
 * 32-bit ones to LoadDirect. Top-down files are flipped last, and LoadBMP passes the resulting
 * LoadCode on.
 */
#include <algorithm>
#include <vector>

#include "dib.h"
#include "platform/file.h"
#include "zanto.h"

namespace zanto {
namespace {

// kLoaded is -1; every failure is a non-negative code.
enum LoadCode : int32_t {
  kLoaded = -1,
  kCannotOpen = 0,
  kReadFailed = 1,
  kNoMemory = 2,
  kPaletteFailed = 3,
  kFlipFailed = 4,
  kRleSmall = 5,
  kRleLarge = 6,
  kUnsupported = 7,
};

// Little-endian reads of file fields.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The sampling of a reduced load: every step-th pixel of every step-th row.
struct Sampling {
  int64_t step = 1;
  int32_t width = 0;   // result size
  int32_t height = 0;
};

// Pictures under 320 on their longest side are never reduced. Example: 4000 × 3000 with preview
// 200 gives step 20 and a 200 × 150 result; 10000 × 5 with preview 100 gives step 100 and 100 × 1,
// the short side held at 1 below.
Sampling ChooseSampling(int64_t width, int64_t height, int32_t preview) {
  Sampling s;
  if (preview > 0) {
    int64_t longest = height < width ? width : height;
    s.step = longest < 320 ? 1 : std::max<int64_t>(1, longest / preview);
  }
  // A very long, thin picture would otherwise reduce to nothing on its short side.
  s.width = static_cast<int32_t>(std::max<int64_t>(1, width / s.step));
  s.height = static_cast<int32_t>(std::max<int64_t>(1, height / s.step));
  return s;
}

// Reads stored rows 0, step, 2 step, ... of the file and hands each to emit
// with the result row number. False when a read fails.
template <typename Emit>
bool ForEachSampledRow(const platform::ReadFile& file, uint64_t offset, int64_t file_stride,
                       const Sampling& s, size_t row_bytes, Emit emit) {
  std::vector<uint8_t> row(row_bytes);
  for (int32_t r = 0; r < s.height; ++r) {
    std::fill(row.begin(), row.end(), 0);
    // Stored row r × step lies r × step × file_stride bytes past the first, and only row_bytes of
    // it are read.
    if (!file.ReadFullAt(offset + static_cast<uint64_t>(r * s.step * file_stride), row.data(),
                         row.size()))
      return false;
    emit(r, row.data());
  }
  return true;
}

int32_t LoadIndexed(const platform::ReadFile& file, const BitmapInfoHeader& h, bool core,
                    uint32_t off_bits, int64_t width, const Sampling& s, OwnedImage& out) {
  const int bits = h.biBitCount;
  // Core headers store palette entries in 3 bytes, 40-byte headers in 4; the palette is read right
  // after the info header, at 14 + 12 or 14 + 40, not from off_bits.
  const int32_t entry_size = core ? 3 : 4;
  const int32_t full_table = 1 << bits;
  // biClrUsed counts only when nonzero and below the full table; the table keeps room for all 1 <<
  // bits entries, the unread ones zero.
  const int32_t entries =
      h.biClrUsed != 0 && h.biClrUsed < static_cast<uint32_t>(full_table) ? h.biClrUsed : full_table;
  std::vector<uint8_t> table(static_cast<size_t>(full_table) * 4);
  if (!file.ReadFullAt(core ? 26 : 54, table.data(), static_cast<size_t>(entries) * entry_size))
    return kReadFailed;

  const int64_t file_stride = PackedStride(width, bits);
  const int64_t index_stride = PackedStride(s.width, bits);
  // Checked by division so index_stride × s.height cannot overflow before the limit test.
  if (index_stride > kMaxPixelBytes / s.height) return kNoMemory;
  std::vector<uint8_t> rows;
  try {
    rows.assign(static_cast<size_t>(index_stride * s.height), 0);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  if (s.step == 1) {
    // Unreduced, the stored rows are read in one piece in the file's own layout.
    if (!file.ReadFullAt(off_bits, rows.data(), rows.size())) return kReadFailed;
  } else {
    // Whole bytes are sampled, so a kept byte of 1 or 4 bits carries its
    // neighbours along.
    const int64_t kept = (int64_t{s.width} * bits) / 8;
    // Bytes up to the last kept byte, kept - 1 steps in, and at least one. Example: 4-bit sampled
    // to width 10 keeps 5 bytes and needs 4 × step + 1.
    const size_t need = static_cast<size_t>(std::max<int64_t>(1, (kept - 1) * s.step + 1));
    bool ok = ForEachSampledRow(file, off_bits, file_stride, s, need,
                                [&](int32_t r, const uint8_t* row) {
                                  uint8_t* o = rows.data() + r * index_stride;
                                  for (int64_t b = 0; b < kept; ++b) o[b] = row[b * s.step];
                                });
    if (!ok) return kReadFailed;
  }
  // The expansion makes the image's own header; this one only describes the rows.
  BitmapInfoHeader ih = h;
  ih.biWidth = s.width;
  ih.biHeight = s.height;
  OwnedImage expanded;
  if (!ExpandPalette(&ih, table.data(), entry_size, entries, rows.data(), expanded))
    return kPaletteFailed;
  out = std::move(expanded);
  return kLoaded;
}

int32_t LoadDirect(const platform::ReadFile& file, int bits, uint32_t off_bits, int64_t width,
                   const Sampling& s, OwnedImage& out) {
  const int64_t out_stride = DibStride(s.width);
  out.ResetPixels(BlockAlloc(static_cast<size_t>(out_stride * s.height)));
  if (!out.pixels()) return kNoMemory;
  uint8_t* pixels = out.pixels();

  // Unreduced 24-bit rows share the output's padding, so the whole block is read straight into the
  // pixels.
  if (bits == 24 && s.step == 1)
    return file.ReadFullAt(off_bits, pixels, static_cast<size_t>(out_stride * s.height))
               ? kLoaded
               : kReadFailed;

  // 16-bit rows are padded to 4 bytes, 24-bit rows to the DIB stride; 32-bit rows are already a
  // multiple of 4.
  const int64_t file_stride = bits == 16 ? (width * 2 + 3) & ~int64_t{3}
                              : bits == 24 ? DibStride(width)
                                           : width * 4;
  const int64_t bytes_per_pixel = bits / 8;
  // Bytes from the row's start to the end of its last sampled pixel.
  const size_t need = static_cast<size_t>((int64_t{s.width} - 1) * s.step * bytes_per_pixel +
                                          bytes_per_pixel);
  bool ok = ForEachSampledRow(file, off_bits, file_stride, s, need,
                              [&](int32_t r, const uint8_t* row) {
    uint8_t* o = pixels + r * out_stride;
    const int64_t advance = s.step * bytes_per_pixel;
    const uint8_t* in = row;
    for (int32_t x = 0; x < s.width; ++x, o += 3, in += advance) {
      if (bits == 16) {
        // Five bits each of blue, green and red from the low end, each moved to the top of its
        // byte: 0x7FFF gives 248 in all three.
        unsigned v = U16(in);
        o[0] = static_cast<uint8_t>((v & 31) << 3);
        o[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
        o[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
      } else {
        // The fourth byte of a 32-bit pixel is dropped.
        o[0] = in[0];
        o[1] = in[1];
        o[2] = in[2];
      }
    }
  });
  return ok ? kLoaded : kReadFailed;
}

// Copies the rows into a new block in reverse order, so a top-down file ends up bottom-up like
// every other load.
bool FlipRows(OwnedImage& image, int32_t width, int32_t height) {
  const int64_t stride = DibStride(width);
  uint8_t* flipped = static_cast<uint8_t*>(BlockAlloc(static_cast<size_t>(stride * height)));
  if (!flipped) return false;
  for (int32_t r = 0; r < height; ++r)
    std::memcpy(flipped + r * stride, image.pixels() + (height - 1 - r) * stride,
                static_cast<size_t>(stride));
  image.ResetPixels(flipped);
  return true;
}

int32_t Load(const void* path, int32_t path_mode, int32_t preview, OwnedImage& result) {
  platform::ReadFile file(platform::NativePath(path, path_mode));
  if (!file.ok()) return kCannotOpen;

  uint8_t file_header[14] = {};
  if (!file.ReadFullAt(0, file_header, sizeof file_header)) return kReadFailed;
  const uint32_t off_bits = U32(file_header + 10);

  OwnedImage image(BlockAlloc(40), nullptr);
  if (!image.header()) return kNoMemory;
  uint8_t raw[40] = {};
  if (!file.ReadFullAt(14, raw, sizeof raw)) return kReadFailed;

  const uint32_t header_size = U32(raw);
  const bool core = header_size == 12;
  if (header_size != 12 && header_size != 40) return kUnsupported;
  BitmapInfoHeader h{};
  if (core) {
    // The core header's 16-bit sizes fill the 40-byte form; the other fields stay zero.
    h.biSize = 40;
    h.biWidth = U16(raw + 4);
    h.biHeight = U16(raw + 6);
    h.biPlanes = 1;
    h.biBitCount = U16(raw + 10);
  } else {
    std::memcpy(&h, raw, sizeof h);
  }

  // Run-length files are not decoded; only small is told from large by (width / 10) × (height /
  // 10): 800 × 800 gives 6400, small; 810 × 800 gives 6480, large.
  if (h.biCompression == 1 || h.biCompression == 2)
    return (int64_t{h.biWidth} / 10) * (int64_t{h.biHeight} / 10) < 6401 ? kRleSmall : kRleLarge;
  if (h.biCompression != 0) return kUnsupported;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return kUnsupported;

  const bool top_down = h.biHeight < 0;
  const int64_t width = h.biWidth;
  // A negative height marks a top-down file; from here on the height is positive.
  const int64_t height = top_down ? -int64_t{h.biHeight} : h.biHeight;
  if (width < 1 || height < 1) return kUnsupported;

  const Sampling s = ChooseSampling(width, height, preview);
  // A reduced load is checked by what it makes: it reads only the sampled pixels.
  if (!FitsPixelLimit(s.width, s.height) || !WithinPicturePixels(s.width, s.height))
    return kNoMemory;

  int32_t code;
  if (bits <= 8) {
    code = LoadIndexed(file, h, core, off_bits, width, s, image);
  } else {
    // The output header gets the positive height, since the flip below makes the rows bottom-up,
    // and the sampled size when reduced.
    h.biHeight = static_cast<int32_t>(height);
    if (s.step > 1) {
      h.biWidth = s.width;
      h.biHeight = s.height;
    }
    h.biBitCount = 24;
    WriteHeader(image.header(), h);
    code = LoadDirect(file, bits, off_bits, width, s, image);
  }
  if (code != kLoaded) return code;
  if (top_down && !FlipRows(image, s.width, s.height)) return kFlipFailed;
  result = std::move(image);
  return kLoaded;
}

}  // namespace
}  // namespace zanto

extern "C" int32_t LoadBMP(const void* path, int32_t path_mode, void** out_header,
                           void** out_pixels, int32_t preview) {
  if (!out_header || !out_pixels) return 0;
  zanto::OwnedImage image;
  int32_t code = zanto::Load(path, path_mode, preview, image);
  // Only on kLoaded do the caller's pointers receive the blocks.
  if (code == -1) image.HandOver(out_header, out_pixels);
  return code;
}
