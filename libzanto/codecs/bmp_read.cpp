#include <algorithm>
#include <vector>

#include "core/boundary.h"
#include "core/dib.h"
#include "platform/file.h"
#include "zanto.h"

namespace zanto {
namespace {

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

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The sampling of a reduced load: every step-th pixel of every step-th row.
struct Sampling {
  int64_t step = 1;
  int32_t width = 0;  // result size
  int32_t height = 0;
};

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

// Reads the sampled pixels of one file row, pixel 0, step, 2 step, ... of
// `bits` bits each, and hands emit the sample number and the address of the
// byte that holds the pixel's first bit. Memory stays within one window of
// the file, however wide the row declares itself: dense samples are read a
// window at a time, sparse ones one by one. False when a read fails; bytes
// past the end of the file read as 0.
class RowSampler {
 public:
  static constexpr size_t kWindow = 64 * 1024;

  explicit RowSampler(const platform::ReadFile& file) : file_(file), window_(kWindow) {}

  template <typename Emit>
  bool Read(uint64_t row_offset, int64_t step, int bits, int32_t count, Emit emit) {
    const size_t sample_bytes = bits < 8 ? 1 : static_cast<size_t>(bits / 8);
    const int64_t bit_step = step * bits;
    auto at = [&](int64_t x) { return static_cast<uint64_t>(x * bit_step / 8); };
    const uint64_t row_end = at(count - 1) + sample_bytes;
    // Samples further apart than this are read on their own.
    const uint64_t span = bit_step / 8 > 256 ? sample_bytes : kWindow;
    for (int64_t x = 0; x < count;) {
      const uint64_t first = at(x);
      const uint64_t end = std::min<uint64_t>(first + span, row_end);
      const size_t n = static_cast<size_t>(end - first);
      std::fill_n(window_.begin(), n, uint8_t{0});
      if (!file_.ReadFullAt(row_offset + first, window_.data(), n)) return false;
      for (; x < count && at(x) + sample_bytes <= end; ++x)
        emit(static_cast<int32_t>(x), window_.data() + (at(x) - first));
    }
    return true;
  }

 private:
  const platform::ReadFile& file_;
  std::vector<uint8_t> window_;
};

// The index of pixel px in a packed row of 1, 4 or 8 bits, given the byte
// that holds it.
uint8_t IndexAt(const uint8_t* byte, int64_t px, int bits) {
  switch (bits) {
    case 1:
      return (*byte >> (7 - px % 8)) & 1;
    case 4:
      return px % 2 == 0 ? *byte >> 4 : *byte & 15;
    default:
      return *byte;
  }
}

void PutIndex(uint8_t* row, int32_t x, int bits, uint8_t index) {
  switch (bits) {
    case 1:
      row[x / 8] |= static_cast<uint8_t>(index << (7 - x % 8));
      break;
    case 4:
      row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
      break;
    default:
      row[x] = index;
  }
}

int32_t LoadIndexed(const platform::ReadFile& file, const BitmapInfoHeader& h, bool core,
                    uint32_t off_bits, int64_t width, const Sampling& s, OwnedImage& out) {
  const int bits = h.biBitCount;
  const int32_t entry_size = core ? 3 : 4;
  const int32_t full_table = 1 << bits;
  const int32_t entries = h.biClrUsed != 0 && h.biClrUsed < static_cast<uint32_t>(full_table)
                              ? h.biClrUsed
                              : full_table;
  std::vector<uint8_t> table(static_cast<size_t>(full_table) * 4);
  if (!file.ReadFullAt(core ? 26 : 54, table.data(), static_cast<size_t>(entries) * entry_size))
    return kReadFailed;

  const int64_t file_stride = PackedStride(width, bits);
  const int64_t index_stride = PackedStride(s.width, bits);
  if (index_stride > kMaxPixelBytes / s.height) return kNoMemory;
  std::vector<uint8_t> rows(static_cast<size_t>(index_stride * s.height), 0);
  if (s.step == 1) {
    if (!file.ReadFullAt(off_bits, rows.data(), rows.size())) return kReadFailed;
  } else {
    // Result pixel x of a row is file pixel x × step, also inside a byte.
    RowSampler sampler(file);
    for (int32_t r = 0; r < s.height; ++r) {
      uint8_t* o = rows.data() + r * index_stride;
      const uint64_t row_offset = off_bits + static_cast<uint64_t>(r * s.step * file_stride);
      if (!sampler.Read(row_offset, s.step, bits, s.width, [&](int32_t x, const uint8_t* byte) {
            PutIndex(o, x, bits, IndexAt(byte, x * s.step, bits));
          }))
        return kReadFailed;
    }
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

  if (bits == 24 && s.step == 1)
    return file.ReadFullAt(off_bits, pixels, static_cast<size_t>(out_stride * s.height))
               ? kLoaded
               : kReadFailed;

  const int64_t file_stride = bits == 16   ? (width * 2 + 3) & ~int64_t{3}
                              : bits == 24 ? DibStride(width)
                                           : width * 4;
  RowSampler sampler(file);
  for (int32_t r = 0; r < s.height; ++r) {
    uint8_t* row = pixels + r * out_stride;
    const uint64_t row_offset = off_bits + static_cast<uint64_t>(r * s.step * file_stride);
    bool ok = sampler.Read(row_offset, s.step, bits, s.width, [&](int32_t x, const uint8_t* in) {
      uint8_t* o = row + 3 * x;
      if (bits == 16) {
        unsigned v = U16(in);
        o[0] = static_cast<uint8_t>((v & 31) << 3);
        o[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
        o[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
      } else {
        o[0] = in[0];
        o[1] = in[1];
        o[2] = in[2];
      }
    });
    if (!ok) return kReadFailed;
  }
  return kLoaded;
}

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
    h.biSize = 40;
    h.biWidth = U16(raw + 4);
    h.biHeight = U16(raw + 6);
    h.biPlanes = 1;
    h.biBitCount = U16(raw + 10);
  } else {
    std::memcpy(&h, raw, sizeof h);
  }

  if (h.biCompression == 1 || h.biCompression == 2)
    return (int64_t{h.biWidth} / 10) * (int64_t{h.biHeight} / 10) < 6401 ? kRleSmall : kRleLarge;
  if (h.biCompression != 0) return kUnsupported;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return kUnsupported;

  const bool top_down = h.biHeight < 0;
  const int64_t width = h.biWidth;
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
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    if (!out_header || !out_pixels) return 0;
    zanto::OwnedImage image;
    int32_t code = zanto::Load(path, path_mode, preview, image);
    if (code == -1) image.HandOver(out_header, out_pixels);
    return code;
  });
}
