#include "tiff_read.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin_file.h"

namespace plugins::tiff {
namespace {

// The file's bytes as libtiff reads them; errors are counted here, never
// printed.
struct Source {
  const uint8_t* data;
  toff_t size;
  toff_t at = 0;
  bool failed = false;
};

tmsize_t Read(thandle_t h, void* buffer, tmsize_t n) {
  auto* s = static_cast<Source*>(h);
  if (n < 0 || s->at >= s->size) return 0;
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(n), s->size - s->at);
  std::memcpy(buffer, s->data + s->at, count);
  s->at += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Source*>(h);
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->size : 0;
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  s->at = base + offset;
  return s->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Source*>(h)->size; }
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char*, va_list) {
  static_cast<Source*>(user)->failed = true;
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// No single allocation of libtiff's may exceed the largest picture block.
constexpr tmsize_t kMaxLibraryAllocation = kMaxPixelBytes;

using Tiff = std::unique_ptr<TIFF, void (*)(TIFF*)>;

Tiff Open(Source& source) {
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
  if (!options) return Tiff(nullptr, TIFFClose);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &source);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAllocation);
  // "m": never map the file, the bytes are already in memory.
  return Tiff(TIFFClientOpenExt("picture", "rm", &source, Read, Write, Seek, Close, Size, Map,
                                Unmap, options.get()),
              TIFFClose);
}

int32_t Size(TIFF* tif, int32_t& width, int32_t& height) {
  uint32_t w = 0, h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h))
    return kBrokenData;
  if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX) return kBrokenData;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return kDone;
}

// The common layout of a photograph: 8-bit RGB samples in one plane, in
// strips, rows from the top, nothing in the colours to work out.
bool PlainRgb(TIFF* tif) {
  uint16_t bits = 0, samples = 0, planar = 0, format = 0, orientation = 0, photometric = 0;
  return TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) && bits == 8 &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) && samples == 3 &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar) &&
         planar == PLANARCONFIG_CONTIG &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format) && format == SAMPLEFORMAT_UINT &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation) &&
         orientation == ORIENTATION_TOPLEFT &&
         TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_RGB &&
         !TIFFIsTiled(tif);
}

// Such a file strip by strip straight into the host's rows: the same pixels
// as libtiff's RGBA reading gives, without its raster of four bytes a pixel
// beside the picture. Whole strips, as that reading takes them too, let
// libtiff decode each in one go (a Deflate strip by libdeflate, which cannot
// stop within a strip).
int32_t DecodePlainRgb(TIFF* tif, const Source& source, int32_t width, int32_t height, void** info,
                       void** bits) {
  const tmsize_t line_size = TIFFScanlineSize(tif);
  uint32_t strip_rows = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &strip_rows);
  strip_rows = std::min(strip_rows, static_cast<uint32_t>(height));
  const tmsize_t strip_size = TIFFStripSize(tif);
  if (line_size < tmsize_t{width} * 3 || strip_rows < 1 ||
      strip_size < tmsize_t{line_size} * strip_rows)
    return kBrokenData;
  std::vector<uint8_t> strip(static_cast<size_t>(strip_size));
  const size_t stride = static_cast<size_t>(RowBytes(width));
  Block head(40), rows(stride * static_cast<size_t>(height));
  if (!head.p || !rows.p) return kNoMemory;
  WriteHeader24(head.bytes(), width, height);
  const auto h = static_cast<uint32_t>(height);
  for (uint32_t first = 0, number = 0; first < h; first += strip_rows, ++number) {
    const uint32_t count = std::min(strip_rows, h - first);
    const tmsize_t wanted = line_size * count;
    if (TIFFReadEncodedStrip(tif, number, strip.data(), wanted) < wanted || source.failed)
      return kBrokenData;
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* in = strip.data() + static_cast<size_t>(r) * static_cast<size_t>(line_size);
      uint8_t* out = rows.bytes() + static_cast<size_t>(h - 1 - first - r) * stride;
      for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
  }
  *info = head.release();
  *bits = rows.release();
  return kDone;
}

}  // namespace

bool IsTiff(const uint8_t* d) {
  return (d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
         (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43));
}

int32_t ReadTiffSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  if (size < 8 || !IsTiff(data)) return kUnknownFormat;
  Source source{data, size};
  const Tiff tif = Open(source);
  if (!tif) return kBrokenData;
  return Size(tif.get(), width, height);
}

int32_t DecodeTiff(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits) {
  if (!info || !bits) return kInternalError;
  if (size < 8 || !IsTiff(data)) return kUnknownFormat;
  Source source{data, size};
  const Tiff tif = Open(source);
  if (!tif) return kBrokenData;
  int32_t width = 0, height = 0;
  if (const int32_t r = Size(tif.get(), width, height); r != kDone) return r;
  // The declared size decides the allocations, so it is checked first; the
  // RGBA raster takes four bytes a pixel.
  if (!FitsBlock(width, height) || int64_t{width} * height > max_pixels ||
      int64_t{width} * height > kMaxPixelBytes / 4)
    return kNoMemory;
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), why)) return kUnknownFormat;

  if (PlainRgb(tif.get())) return DecodePlainRgb(tif.get(), source, width, height, info, bits);

  std::vector<uint32_t> raster(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Bottom-left origin gives the host's bottom-up row order.
  if (!TIFFReadRGBAImageOriented(tif.get(), static_cast<uint32_t>(width),
                                 static_cast<uint32_t>(height), raster.data(), ORIENTATION_BOTLEFT,
                                 1) ||
      source.failed)
    return kBrokenData;

  const size_t stride = static_cast<size_t>(RowBytes(width));
  Block head(40), rows(stride * static_cast<size_t>(height));
  if (!head.p || !rows.p) return kNoMemory;
  WriteHeader24(head.bytes(), width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* in = &raster[static_cast<size_t>(y) * static_cast<size_t>(width)];
    uint8_t* out = rows.bytes() + static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<uint8_t>(TIFFGetB(in[x]));
      out[1] = static_cast<uint8_t>(TIFFGetG(in[x]));
      out[2] = static_cast<uint8_t>(TIFFGetR(in[x]));
    }
  }
  *info = head.release();
  *bits = rows.release();
  return kDone;
}

}  // namespace plugins::tiff
