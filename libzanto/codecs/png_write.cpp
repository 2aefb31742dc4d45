/*
 * Encodes a 24-bit bottom-up DIB as a PNG through libpng, either as 8-bit RGB (bits 9 and up) or
 * as a 1- to 8-bit palette image built by Quantize. SavePNG fills a heap WriteJob with the header,
 * row pointers and palette, then opens an AtomicWriter. It creates the libpng structs and hands
 * the job to RunEncode. libpng reaches the job through its error and I/O pointers: a failed write
 * raises png_error, OnError longjmps back into RunEncode, and SavePNG returns 0 before Commit,
 * which only a finished encode reaches.
 */
#include <png.h>

#include <csetjmp>
#include <memory>
#include <new>

#include "core/boundary.h"
#include "core/dib.h"
#include "platform/file.h"
#include "quantize.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

// Holds everything that must outlive a libpng error jump; the destructor releases the libpng
// structs however far setup got.
struct WriteJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::jmp_buf jump;
  // Set only once the writer is open; WriteData sends every encoded byte here.
  platform::AtomicWriter* out = nullptr;
  BitmapInfoHeader header{};
  const uint8_t* pixels = nullptr;
  int bits = 0;
  int interlace = 0;
  Quantized palette;  // used when bits < 9
  // One pointer per PNG row, top row first, pointing either into the DIB or into palette.index.
  std::unique_ptr<png_bytep[]> rows;

  ~WriteJob() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  // The error pointer is the job given to png_create_write_struct, so this returns to RunEncode's
  // setjmp, which then returns false.
  std::longjmp(static_cast<WriteJob*>(png_get_error_ptr(png))->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, size_t n) {
  // A failed write becomes a libpng error, so the encode stops at once.
  if (!static_cast<WriteJob*>(png_get_io_ptr(png))->out->Write(data, n)) png_error(png, "write");
}

void FlushData(png_structp) {}

// The only frame that libpng's error handler jumps to; its locals need no
// clean-up, everything else is in the job.
bool RunEncode(WriteJob& job) {
  if (setjmp(job.jump)) return false;
  png_structp png = job.png;
  png_infop info = job.info;
  const bool truecolour = job.bits >= 9;
  const png_uint_32 width = static_cast<png_uint_32>(job.header.biWidth);
  const png_uint_32 height = static_cast<png_uint_32>(job.header.biHeight);

  png_set_write_fn(png, &job, WriteData, FlushData);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  // A palette image keeps the depth asked for, so bits 4 gives a 4-bit image; interlace 1 selects
  // Adam7 and any other value gives none.
  png_set_IHDR(png, info, width, height, truecolour ? 8 : job.bits,
               truecolour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
               job.interlace == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!truecolour) {
    // Quantize sizes map to 2^bits entries, at most 256 for bits 8, so this array holds them all.
    png_color colours[256];
    for (size_t i = 0; i < job.palette.map.size(); ++i)
      colours[i] = {job.palette.map[i].r, job.palette.map[i].g, job.palette.map[i].b};
    png_set_PLTE(png, info, colours, static_cast<int>(job.palette.map.size()));
  }
  png_write_info(png, info);
  if (truecolour) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    // The rows go out as they are stored, blue first.
    png_set_bgr(png);
  } else {
    // palette.index holds one byte per pixel; packing squeezes the bytes into the 1-, 2- or 4-bit
    // samples the header declares.
    png_set_packing(png);
  }
#ifdef PNG_WRITE_WEIGHTED_FILTER_SUPPORTED
  const double weights[3] = {1.5, 1.3, 1.1};
  const double costs[PNG_FILTER_VALUE_LAST] = {1.0, 1.0, 1.0, 1.0, 1.0};
  png_set_filter_heuristics(png, PNG_FILTER_HEURISTIC_WEIGHTED, 3, weights, costs);
#endif
  png_write_image(png, job.rows.get());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace
}  // namespace zanto::codecs

extern "C" int32_t SavePNG(const char* path, const void* header, const void* pixels, int32_t bits,
                           int32_t interlace, int32_t diffusion) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using namespace zanto;
    using namespace zanto::codecs;
    if (!path || !header || !pixels || bits < 1 || PixelBytesOf(header) < 0) return 0;
    std::unique_ptr<WriteJob> job(new (std::nothrow) WriteJob);
    if (!job) return 0;
    job->header = ReadHeader(header);
    job->pixels = static_cast<const uint8_t*>(pixels);
    job->bits = bits;
    job->interlace = interlace;
    const int32_t width = job->header.biWidth, height = job->header.biHeight;
    // Bits 1 to 8 become a palette of 2^bits colours, and diffusion goes straight to Quantize's
    // error spreading.
    if (bits < 9 && !Quantize(header, pixels, std::min(bits, 8), diffusion, job->palette)) return 0;

    job->rows.reset(new (std::nothrow) png_bytep[static_cast<size_t>(height)]);
    if (!job->rows) return 0;
    const int64_t stride = DibStride(width);
    // Truecolour rows point into the bottom-up DIB, so PNG row r is DIB row height-1-r (with
    // height 3, row 0 reads DIB row 2); palette rows are width bytes apart and already top-down.
    for (int32_t r = 0; r < height; ++r)
      job->rows[r] = bits >= 9 ? const_cast<uint8_t*>(job->pixels) + (height - 1 - r) * stride
                               : job->palette.index.data() + int64_t{r} * width;

    platform::AtomicWriter out(platform::NativePath(path, platform::kPathNarrow));
    if (!out.ok()) return 0;
    job->out = &out;
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
    if (!job->png) return 0;
    job->info = png_create_info_struct(job->png);
    if (!job->info) return 0;
    if (!RunEncode(*job)) return 0;
    // -1 means the file was written and committed; 0 means any failure.
    return out.Commit() ? -1 : 0;
  });
}
