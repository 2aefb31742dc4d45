/*
 * Decodes a GIF file into a bottom-up 24-bit picture by drawing every image record onto one index
 * buffer the size of the logical screen, then turning that buffer into colours once the trailer is
 * reached. DecodeGif opens the file through ReadData, checks the screen size against the limits
 * and fills the screen with the background index. It then walks the records: image descriptors go
 * to DrawImage, extensions are read and skipped, and the terminator calls Paint. Later images
 * overwrite earlier ones where they overlap, and the colour map used is the last image's own map,
 * or else the global one.
 */
#include <gif_lib.h>

#include <memory>
#include <new>
#include <vector>

#include "core/boundary.h"
#include "decoders.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

// kLoaded marks success both between the helpers and the record loop and to LoadGIF's caller;
// every other value ends the decode at once.
enum LoadCode : int32_t {
  kLoaded = -1,
  kCannotOpen = 0,
  kRecordError = 1,
  kNoMemory = 2,
  kOutsideScreen = 3,
  kLineError = 4,
  kExtensionError = 5,
};

// UserData is the ByteSource given to DGifOpen; a request for zero or fewer bytes reads nothing
// and reports 0.
int ReadData(GifFileType* gif, GifByteType* buffer, int n) {
  return n <= 0 ? 0 : static_cast<int>(static_cast<ByteSource*>(gif->UserData)->Read(buffer, n));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads the image whose descriptor was just read into the screen at its place.
int32_t DrawImage(GifFileType* gif, std::vector<GifByteType>& screen) {
  const GifImageDesc& d = gif->Image;
  const int64_t sw = gif->SWidth, sh = gif->SHeight;
  // The sums are taken in 64 bits so Left + Width cannot overflow; with a screen 100 wide, Left 90
  // and Width 20 give 110 > 100 and the image is rejected.
  if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 || int64_t{d.Left} + d.Width > sw ||
      int64_t{d.Top} + d.Height > sh)
    return kOutsideScreen;
  // An empty image's data must still be read through, so the next record type starts at a record
  // boundary.
  if (d.Width == 0 || d.Height == 0) {
    // Nothing to draw; step over the image data to the next record.
    int code_size;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) return kLineError;
    while (block)
      if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return kLineError;
    return kLoaded;
  }
  auto line = [&](int row) {
    // The screen is row-major with sw bytes per row; for example, Top 5, row 2, sw 100 and Left 10
    // start at byte 710.
    GifByteType* at = screen.data() + (int64_t{d.Top} + row) * sw + d.Left;
    return DGifGetLine(gif, at, d.Width) != GIF_ERROR;
  };
  if (d.Interlace) {
    // Interlaced rows arrive in four passes: rows 0, 8, 16…, then 4, 12…, then 2, 6, 10…, then 1,
    // 3, 5…; each one lands at its true row.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < d.Height; row += kStep[pass])
        if (!line(row)) return kLineError;
  } else {
    for (int row = 0; row < d.Height; ++row)
      if (!line(row)) return kLineError;
  }
  return kLoaded;
}

int32_t SkipExtension(GifFileType* gif) {
  int code;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return kExtensionError;
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return kExtensionError;
  return kLoaded;
}

// Screen indices through the colour map into a new picture; indices without
// an entry (or no map at all) give black.
int32_t Paint(const GifFileType* gif, const std::vector<GifByteType>& screen, OwnedImage& out) {
  const int32_t sw = gif->SWidth, sh = gif->SHeight;
  OwnedImage image;
  if (!NewImage(sw, sh, nullptr, image)) return kNoMemory;
  const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
  // Zeroed, so a missing entry stays black; an index is a byte, so 256 entries cover every
  // possible index.
  GifColorType colours[256] = {};
  if (map && map->Colors)
    for (int i = 0; i < map->ColorCount && i < 256; ++i) colours[i] = map->Colors[i];
  const int64_t stride = DibStride(sw);
  for (int32_t r = 0; r < sh; ++r) {
    const GifByteType* in = screen.data() + int64_t{r} * sw;
    // Screen row r goes to stored row sh - 1 - r, because the DIB keeps its top row last.
    uint8_t* o = image.pixels() + (sh - 1 - r) * stride;
    for (int32_t x = 0; x < sw; ++x, o += 3) {
      const GifColorType& c = colours[in[x]];
      o[0] = c.Blue;
      o[1] = c.Green;
      o[2] = c.Red;
    }
  }
  out = std::move(image);
  return kLoaded;
}

}  // namespace

int32_t DecodeGif(ByteSource& source, const DecodeLimits& limits, OwnedImage& out) {
  int error = 0;
  GifFile gif(DGifOpen(&source, ReadData, &error));
  if (!gif) return kCannotOpen;
  if (!WithinLimits(gif->SWidth, gif->SHeight, limits)) return kNoMemory;
  std::vector<GifByteType> screen;
  try {
    // Areas that no image covers keep the background index.
    screen.assign(static_cast<size_t>(gif->SWidth) * static_cast<size_t>(gif->SHeight),
                  static_cast<GifByteType>(gif->SBackGroundColor));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return kRecordError;
    int32_t code = kLoaded;
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return kRecordError;
        code = DrawImage(gif.get(), screen);
        break;
      case EXTENSION_RECORD_TYPE:
        code = SkipExtension(gif.get());
        break;
      case TERMINATE_RECORD_TYPE:
        return Paint(gif.get(), screen, out);
      default:
        // Any other record type ends the decode as a record error.
        return kRecordError;
    }
    if (code != kLoaded) return code;
  }
}

}  // namespace zanto::codecs

extern "C" int32_t LoadGIF(const void* path, int32_t path_mode, void** out_header,
                           void** out_pixels, int32_t, int32_t) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!out_header || !out_pixels) return kCannotOpen;
    platform::ReadFile file(platform::NativePath(path, path_mode));
    if (!file.ok()) return kCannotOpen;
    // GIF files are read from their start; a leading header is not looked past.
    ByteSource source(file, 0);
    zanto::OwnedImage image;
    const int32_t code = DecodeGif(source, DecodeLimits{}, image);
    // The picture is handed over only on success; otherwise the out pointers are left untouched.
    if (code == kLoaded) image.HandOver(out_header, out_pixels);
    return code;
  });
}
