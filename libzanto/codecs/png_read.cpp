#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/boundary.h"
#include "decoders.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

enum LoadCode : int32_t {
  kLoaded = -1,
  kCannotOpen = 0,
  kNotPng = 1,
  kNoMemory = 2,
  kDecodingError = 3,
};

// Ancillary chunks (compressed text, profiles) may not inflate past this.
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;

// Chunks the picture does not need, skipped unread: a chunk longer than the
// limit above is only a warning on reading, after which libpng would
// allocate whatever length the file claims.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";

struct ReadJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::jmp_buf jump;
  ByteSource* source = nullptr;
  DecodeLimits limits;
  std::unique_ptr<png_bytep[]> rows;
  OwnedImage image;

  ~ReadJob() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<ReadJob*>(png_get_error_ptr(png))->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t n) {
  auto* job = static_cast<ReadJob*>(png_get_io_ptr(png));
  if (job->source->Read(data, n) != n) png_error(png, "truncated");
}

double ScreenGamma() {
  const char* text = std::getenv("SCREEN_GAMMA");
  if (!text) return 2.2;
  double g = std::strtod(text, nullptr);
  // libpng refuses gammas out of its range as an error; take the default.
  return g >= 0.1 && g <= 10.0 ? g : 2.2;
}

// The only frame that libpng's error handler jumps to; its locals need no
// clean-up, everything else is in the job.
int32_t RunDecode(ReadJob& job) {
  if (setjmp(job.jump)) return kDecodingError;
  png_structp png = job.png;
  png_infop info = job.info;
  png_set_read_fn(png, &job, ReadData);
  png_set_sig_bytes(png, 8);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              static_cast<int>(sizeof kSkippedChunks / 5));
  png_read_info(png, info);

  const int colour_type = png_get_color_type(png, info);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (colour_type & 7) png_set_strip_alpha(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  double file_gamma = 0;
  if (!png_get_gAMA(png, info, &file_gamma)) file_gamma = 0.45455;
  png_set_gamma(png, ScreenGamma(), file_gamma);
  png_set_interlace_handling(png);
  png_set_bgr(png);
  png_read_update_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) > size_t{width} * 3) return kNoMemory;
  if (!WithinLimits(width, height, job.limits)) return kNoMemory;
  if (!NewImage(static_cast<int32_t>(width), static_cast<int32_t>(height), nullptr, job.image))
    return kNoMemory;
  job.rows.reset(new (std::nothrow) png_bytep[height]);
  if (!job.rows) return kNoMemory;
  // PNG rows run top-down: row r lands in stored row height - 1 - r.
  const int64_t stride = DibStride(width);
  for (png_uint_32 r = 0; r < height; ++r)
    job.rows[r] = job.image.pixels() + (height - 1 - r) * stride;
  png_read_image(png, job.rows.get());
  png_read_end(png, nullptr);
  return kLoaded;
}

// The only frame that libpng's error handler jumps to while a profile is read.
int32_t RunProfileRead(ReadJob& job, png_bytep* profile, png_uint_32* length) {
  if (setjmp(job.jump)) return kProfileDamaged;
  png_structp png = job.png;
  png_set_read_fn(png, &job, ReadData);
  png_set_sig_bytes(png, 8);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  static constexpr png_byte kOtherChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kOtherChunks,
                              static_cast<int>(sizeof kOtherChunks / 5));
  png_read_info(png, job.info);
  // A profile libpng finds unusable (bad header, wrong colour space for the
  // picture) is dropped with a warning, so it is not there either.
  png_charp name = nullptr;
  int compression = 0;
  return png_get_iCCP(png, job.info, &name, &compression, profile, length) == PNG_INFO_iCCP
             ? kProfileFound
             : kNoProfile;
}

}  // namespace

int32_t ReadPngProfile(ByteSource& source, std::vector<uint8_t>& out) {
  png_byte signature[8];
  if (source.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return kNoProfile;
  std::unique_ptr<ReadJob> job(new (std::nothrow) ReadJob);
  if (!job) return kProfileDamaged;
  job->source = &source;
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
  if (!job->png) return kProfileDamaged;
  job->info = png_create_info_struct(job->png);
  if (!job->info) return kProfileDamaged;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  const int32_t code = RunProfileRead(*job, &profile, &length);
  // The profile belongs to the info structure, which the job destroys.
  if (code == kProfileFound) out.assign(profile, profile + length);
  return code;
}

int32_t DecodePng(ByteSource& source, const DecodeLimits& limits, OwnedImage& out) {
  png_byte signature[8];
  if (source.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return kNotPng;
  std::unique_ptr<ReadJob> job(new (std::nothrow) ReadJob);
  if (!job) return kNoMemory;
  job->source = &source;
  job->limits = limits;
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
  if (!job->png) return kNoMemory;
  job->info = png_create_info_struct(job->png);
  if (!job->info) return kNoMemory;
  const int32_t code = RunDecode(*job);
  if (code == kLoaded) out = std::move(job->image);
  return code;
}

}  // namespace zanto::codecs

extern "C" int32_t LoadPNG(const void* path, int32_t path_mode, void** out_header,
                           void** out_pixels, int32_t, int32_t offset) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!out_header || !out_pixels) return kCannotOpen;
    platform::ReadFile file(platform::NativePath(path, path_mode));
    if (!file.ok() || offset < 0) return kCannotOpen;
    ByteSource source(file, static_cast<uint64_t>(offset));
    zanto::OwnedImage image;
    const int32_t code = DecodePng(source, DecodeLimits{}, image);
    if (code == kLoaded) image.HandOver(out_header, out_pixels);
    return code;
  });
}
