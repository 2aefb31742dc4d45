#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/band_resample.h"
#include "core/boundary.h"
#include "decoders.h"
#include "jpeg_error.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

enum LoadCode : int32_t {
  kLoaded = -1,
  kCannotOpen = 0,
  kDecoderError = 1,
  kNoMemory = 2,
  kUnsupportedColour = 3,
  kOtherSize = kJpegOtherSize,
  kReduced = kJpegReduced,
};

// A real encoder writes a dozen scans at most; thousands of tiny ones are a
// way to make a small file decode for minutes.
constexpr int kMaxScans = 500;

struct Source {
  jpeg_source_mgr manager;  // first, so the codec's source pointer leads back here
  ByteSource* bytes;
  bool start_of_file;
  JOCTET buffer[64 * 1024];
};

// Everything the decode touches lives here, owned by the frame that destroys
// the codec object, so a jump out of the codec leaves nothing behind.
struct ReadJob {
  jpeg_decompress_struct cinfo{};
  JpegError error;
  Source source{};
  jpeg_progress_mgr progress{};
  JpegRequest request;
  DecodeLimits limits;
  OwnedImage image;
};

// The decode of a picture straight into a band-fed shrink.
struct BandJob {
  jpeg_decompress_struct cinfo{};
  JpegError error;
  Source source{};
  jpeg_progress_mgr progress{};
  BandShrink shrink;
  DecodeLimits limits;
  BandResampler resampler;
  std::vector<uint8_t> cmyk_row;
};

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<Source*>(cinfo->src)->start_of_file = true;
}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  size_t n = src->bytes->Read(src->buffer, sizeof src->buffer);
  if (src->bytes->failed()) ERREXIT(cinfo, JERR_FILE_READ);
  if (n == 0) {
    if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // Truncated data: end the picture here, as the standard source does.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->manager.next_input_byte = src->buffer;
  src->manager.bytes_in_buffer = n;
  src->start_of_file = false;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInput(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

int32_t PelsPerMeter(int unit, unsigned density) {
  if (unit == 1) return static_cast<int32_t>(std::floor(density * 39.37 + 0.5));
  if (unit == 2) return static_cast<int32_t>(density * 100);
  return 0;
}

// The codec's own downscaling for a preview of about `preview` pixels.
unsigned ScaleDenominator(JDIMENSION width, JDIMENSION height, int32_t preview) {
  if (preview <= 0) return 1;
  const int64_t m = std::max(width, height);
  if (m < 2 * int64_t{preview}) return 1;
  if (m < 4 * int64_t{preview}) return 2;
  if (m < 8 * int64_t{preview}) return 4;
  return 8;
}

}  // namespace

unsigned FitDenominator(int64_t width, int64_t height, int64_t fit_width, int64_t fit_height) {
  if (fit_width <= 0 || fit_height <= 0) return 1;
  for (const unsigned d : {8u, 4u, 2u})
    if ((width + d - 1) / d >= 2 * fit_width && (height + d - 1) / d >= 2 * fit_height) return d;
  return 1;
}

namespace {

uint8_t CmykChannel(int ink, int black) { return ink + black > 254 ? 0 : 255 - ink - black; }

// Adobe files store CMYK inverted: 255 is no ink.
void CmykRowToBgr(const JSAMPLE* in, uint8_t* out, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
    const int c = 255 - in[0], m = 255 - in[1], y = 255 - in[2], k = 255 - in[3];
    out[0] = CmykChannel(y, k);
    out[1] = CmykChannel(m, k);
    out[2] = CmykChannel(c, k);
  }
}

// The decoder's output for the file's colours: the DIB's blue-green-red
// order, which the decoder writes itself, or CMYK to be turned into it
// (cmyk set). False for colours that cannot be read.
bool ChooseOutputColours(j_decompress_ptr cinfo, bool& cmyk) {
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_EXT_BGR;
      cmyk = false;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      return true;
    default:
      return false;
  }
}

// Whether the decoded picture stays within the limits. A file of several
// scans is decoded from the coefficients of the whole picture, however small
// the scaled result: then the declared size counts too.
bool DecodeWithinLimits(j_decompress_ptr cinfo, const DecodeLimits& limits) {
  if (!WithinLimits(cinfo->output_width, cinfo->output_height, limits)) return false;
  return !jpeg_has_multiple_scans(cinfo) ||
         WithinLimits(cinfo->image_width, cinfo->image_height, limits);
}

// The only frame that the codec's error exit jumps to; its locals need no
// clean-up, everything else is in the job.
int32_t RunDecode(ReadJob& job) {
  j_decompress_ptr cinfo = &job.cinfo;
  if (setjmp(job.error.jump)) return kDecoderError;

  jpeg_create_decompress(cinfo);
  cinfo->src = &job.source.manager;
  cinfo->progress = &job.progress;
  jpeg_read_header(cinfo, TRUE);

  bool cmyk = false;
  if (!ChooseOutputColours(cinfo, cmyk)) return kUnsupportedColour;
  cinfo->scale_num = 1;
  const JpegRequest& r = job.request;
  cinfo->scale_denom =
      r.preview > 0
          ? ScaleDenominator(cinfo->image_width, cinfo->image_height, r.preview)
          : FitDenominator(cinfo->image_width, cinfo->image_height, r.fit_width, r.fit_height);
  jpeg_calc_output_dimensions(cinfo);
  if (cinfo->output_components != (cmyk ? 4 : 3)) return kUnsupportedColour;

  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION height = cinfo->output_height;
  if (!DecodeWithinLimits(cinfo, job.limits)) return kNoMemory;
  void* no_spare = nullptr;
  if (!NewImageReusing(static_cast<int32_t>(width), static_cast<int32_t>(height), nullptr,
                       r.spare ? *r.spare : no_spare, job.image))
    return kNoMemory;
  BitmapInfoHeader h = ReadHeader(job.image.header());
  h.biXPelsPerMeter = PelsPerMeter(cinfo->density_unit, cinfo->X_density);
  h.biYPelsPerMeter = PelsPerMeter(cinfo->density_unit, cinfo->Y_density);
  WriteHeader(job.image.header(), h);

  jpeg_start_decompress(cinfo);
  const int64_t stride = DibStride(width);
  uint8_t* const bottom = job.image.pixels();
  // The first scanline is the top row, stored last.
  auto row_of = [&](JDIMENSION scanline) { return bottom + (height - 1 - scanline) * stride; };
  if (cmyk) {
    JSAMPARRAY sample = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                    JPOOL_IMAGE, width * 4, 1);
    while (cinfo->output_scanline < height) {
      const JDIMENSION row = cinfo->output_scanline;
      if (jpeg_read_scanlines(cinfo, sample, 1) != 1) return kDecoderError;
      CmykRowToBgr(sample[0], row_of(row), width);
    }
  } else {
    // Rows straight into the picture, several per call as the decoder likes.
    JSAMPROW rows[16];
    while (cinfo->output_scanline < height) {
      const JDIMENSION first = cinfo->output_scanline;
      const JDIMENSION count = std::min<JDIMENSION>(16, height - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = row_of(first + i);
      if (jpeg_read_scanlines(cinfo, rows, count) == 0) return kDecoderError;
    }
  }
  jpeg_finish_decompress(cinfo);
  return kLoaded;
}

// The band's first steps, kept out of the frame that the codec jumps to: they
// may throw when memory runs out.
bool StartBand(BandJob& job, const BitmapInfoHeader& resolution) {
  try {
    const BandShrink& b = job.shrink;
    return job.resampler.Start(b.kind, &resolution, b.src_w, b.src_h, b.scaled_w, b.scaled_h,
                               b.canvas_w, b.canvas_h, b.offset_x, b.offset_y, b.bg_red, b.bg_green,
                               b.bg_blue, b.progress, b.stages, b.start);
  } catch (...) {
    return false;
  }
}

bool CommitBand(BandJob& job, int64_t rows) {
  try {
    job.resampler.Commit(rows);
    return true;
  } catch (...) {
    return false;
  }
}

// The only frame that the codec's error exit jumps to in a band decode; the
// same checks and codes as RunDecode, the rows going to the shrink.
int32_t RunBandDecode(BandJob& job) {
  j_decompress_ptr cinfo = &job.cinfo;
  if (setjmp(job.error.jump)) return kDecoderError;

  jpeg_create_decompress(cinfo);
  cinfo->src = &job.source.manager;
  cinfo->progress = &job.progress;
  jpeg_read_header(cinfo, TRUE);

  bool cmyk = false;
  if (!ChooseOutputColours(cinfo, cmyk)) return kUnsupportedColour;
  jpeg_calc_output_dimensions(cinfo);
  if (cinfo->output_components != (cmyk ? 4 : 3)) return kUnsupportedColour;

  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION height = cinfo->output_height;
  // The whole picture's limits, before any band is made.
  if (!DecodeWithinLimits(cinfo, job.limits)) return kNoMemory;
  if (FitDenominator(width, height, job.shrink.fit_width, job.shrink.fit_height) > 1)
    return kReduced;
  if (static_cast<int64_t>(width) != job.shrink.src_w ||
      static_cast<int64_t>(height) != job.shrink.src_h)
    return kOtherSize;
  BitmapInfoHeader resolution{};
  resolution.biXPelsPerMeter = PelsPerMeter(cinfo->density_unit, cinfo->X_density);
  resolution.biYPelsPerMeter = PelsPerMeter(cinfo->density_unit, cinfo->Y_density);
  if (!StartBand(job, resolution)) return kNoMemory;

  jpeg_start_decompress(cinfo);
  if (cmyk) {
    job.cmyk_row.resize(static_cast<size_t>(width) * 4);
    JSAMPROW row = job.cmyk_row.data();
    while (cinfo->output_scanline < height) {
      int64_t room = 0;
      uint8_t* to = job.resampler.Room(&room);
      if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return kDecoderError;
      CmykRowToBgr(row, to, width);
      if (!CommitBand(job, 1)) return kNoMemory;
    }
  } else {
    // Rows straight into the band, several per call as the decoder likes.
    JSAMPROW rows[16];
    while (cinfo->output_scanline < height) {
      int64_t room = 0;
      uint8_t* to = job.resampler.Room(&room);
      const JDIMENSION count = static_cast<JDIMENSION>(std::min<int64_t>(16, room));
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = to + i * job.resampler.stride();
      const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, count);
      if (got == 0) return kDecoderError;
      if (!CommitBand(job, got)) return kNoMemory;
    }
  }
  jpeg_finish_decompress(cinfo);
  return kLoaded;
}

void SetUpSource(Source& source, ByteSource& bytes) {
  source.bytes = &bytes;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
}

// Reading the headers up to the first scan is all a profile needs.
struct ProfileJob {
  jpeg_decompress_struct cinfo{};
  JpegError error;
  Source source{};
  JOCTET* profile = nullptr;  // the codec's malloc
  unsigned int length = 0;

  ~ProfileJob() { std::free(profile); }
};

// The only frame that the codec's error exit jumps to while a profile is read.
int32_t RunProfileRead(ProfileJob& job) {
  j_decompress_ptr cinfo = &job.cinfo;
  if (setjmp(job.error.jump)) return kProfileDamaged;
  jpeg_create_decompress(cinfo);
  cinfo->src = &job.source.manager;
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  // Chunks missing, doubled or out of order are only a warning: no profile.
  return jpeg_read_icc_profile(cinfo, &job.profile, &job.length) ? kProfileFound : kNoProfile;
}

}  // namespace

int32_t ReadJpegProfile(ByteSource& source, std::vector<uint8_t>& out) {
  std::unique_ptr<ProfileJob> job(new (std::nothrow) ProfileJob);
  if (!job) return kProfileDamaged;
  job->cinfo.err = InitJpegError(job->error);
  SetUpSource(job->source, source);
  const int32_t code = RunProfileRead(*job);
  jpeg_destroy_decompress(&job->cinfo);
  if (code == kProfileFound) out.assign(job->profile, job->profile + job->length);
  return code;
}

int32_t DecodeJpeg(ByteSource& source, const JpegRequest& request, const DecodeLimits& limits,
                   OwnedImage& out) {
  std::unique_ptr<ReadJob> job(new (std::nothrow) ReadJob);
  if (!job) return kNoMemory;
  job->cinfo.err = InitJpegError(job->error);
  SetUpSource(job->source, source);
  job->progress.progress_monitor = LimitScans;
  job->request = request;
  job->limits = limits;

  const int32_t code = RunDecode(*job);
  jpeg_destroy_decompress(&job->cinfo);
  if (code == kLoaded) out = std::move(job->image);
  return code;
}

int32_t DecodeJpegShrunk(ByteSource& source, const BandShrink& shrink, const DecodeLimits& limits,
                         OwnedImage& out) {
  std::unique_ptr<BandJob> job(new (std::nothrow) BandJob);
  if (!job) return kNoMemory;
  job->cinfo.err = InitJpegError(job->error);
  SetUpSource(job->source, source);
  job->progress.progress_monitor = LimitScans;
  job->shrink = shrink;
  job->limits = limits;

  const int32_t code = RunBandDecode(*job);
  jpeg_destroy_decompress(&job->cinfo);
  // The canvas is whole only once the decoder has finished without an error.
  if (code == kLoaded && !job->resampler.Finish(out)) return kNoMemory;
  return code;
}

int32_t LoadJpegFileShrunk(const void* path, int32_t path_mode, int32_t offset,
                           const BandShrink& shrink, void** out_header, void** out_pixels) {
  if (!out_header || !out_pixels) return kCannotOpen;
  platform::ReadFile file(platform::NativePath(path, path_mode));
  if (!file.ok() || offset < 0) return kCannotOpen;
  ByteSource source(file, static_cast<uint64_t>(offset));
  OwnedImage image;
  const int32_t code = DecodeJpegShrunk(source, shrink, DecodeLimits{}, image);
  if (code == kLoaded) image.HandOver(out_header, out_pixels);
  return code;
}

int32_t LoadJpegFile(const void* path, int32_t path_mode, void** out_header, void** out_pixels,
                     int32_t offset, const JpegRequest& request) {
  if (!out_header || !out_pixels) return kCannotOpen;
  platform::ReadFile file(platform::NativePath(path, path_mode));
  if (!file.ok() || offset < 0) return kCannotOpen;
  ByteSource source(file, static_cast<uint64_t>(offset));
  OwnedImage image;
  const int32_t code = DecodeJpeg(source, request, DecodeLimits{}, image);
  if (code == kLoaded) image.HandOver(out_header, out_pixels);
  return code;
}

}  // namespace zanto::codecs

extern "C" int32_t LoadJPEG(const void* path, int32_t path_mode, void** out_header,
                            void** out_pixels, int32_t preview, int32_t offset) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    zanto::codecs::JpegRequest request;
    request.preview = preview;
    return zanto::codecs::LoadJpegFile(path, path_mode, out_header, out_pixels, offset, request);
  });
}
