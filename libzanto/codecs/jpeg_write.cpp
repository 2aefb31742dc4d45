#include <jerror.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/boundary.h"
#include "core/dib.h"
#include "decoders.h"
#include "jpeg_error.h"
#include "jpeg_tables.h"
#include "platform/file.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

struct Destination {
  jpeg_destination_mgr manager;  // first, so the codec's pointer leads back here
  platform::AtomicWriter* file;  // the output goes to file, or else to memory
  std::vector<uint8_t>* memory;
  int64_t written;
  JOCTET buffer[64 * 1024];
};

// Everything the encode touches lives here, owned by the frame that destroys
// the codec object, so a jump out of the codec leaves nothing behind.
struct WriteJob {
  jpeg_compress_struct cinfo{};
  JpegError error;
  Destination destination{};
  std::vector<uint8_t> encoded;  // the output when it is not written to a file
  BitmapInfoHeader header{};
  const uint8_t* pixels = nullptr;
  zanto_jpeg_options options{};
  int32_t padding = 0;
  int32_t exif_length = 0;
  const uint8_t* exif = nullptr;
  int32_t icc_length = 0;
  const uint8_t* icc = nullptr;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = sizeof d->buffer;
}

// Appends n bytes; false past the 2 GiB a file size can report, or when
// memory runs out (no exception may cross the codec's C frames).
bool Append(std::vector<uint8_t>& memory, const JOCTET* data, size_t n) {
  if (n > static_cast<size_t>(INT32_MAX) - memory.size()) return false;
  try {
    memory.insert(memory.end(), data, data + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void Flush(j_compress_ptr cinfo, size_t n) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  const bool ok = d->file ? d->file->Write(d->buffer, n) : Append(*d->memory, d->buffer, n);
  if (!ok) ERREXIT(cinfo, JERR_FILE_WRITE);
  d->written += static_cast<int64_t>(n);
}

boolean EmptyOutput(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  Flush(cinfo, sizeof d->buffer);
  InitDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<Destination*>(cinfo->dest);
  Flush(cinfo, sizeof d->buffer - d->manager.free_in_buffer);
}

UINT16 DotsPerInch(int32_t pels_per_meter) {
  return static_cast<UINT16>(std::min(65535.0, std::floor(pels_per_meter * 0.0254 + 0.5)));
}

// The only frame that the codec's error exit jumps to; its locals need no
// clean-up, everything else is in the job.
bool RunEncode(WriteJob& job) {
  j_compress_ptr cinfo = &job.cinfo;
  if (setjmp(job.error.jump)) return false;

  jpeg_create_compress(cinfo);
  cinfo->dest = &job.destination.manager;
  const BitmapInfoHeader& h = job.header;
  const zanto_jpeg_options& o = job.options;
  cinfo->image_width = static_cast<JDIMENSION>(h.biWidth);
  cinfo->image_height = static_cast<JDIMENSION>(h.biHeight);
  cinfo->input_components = 3;
  // The encoder reads the DIB's blue-green-red rows as they are.
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);

  if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
    cinfo->density_unit = 1;
    cinfo->X_density = DotsPerInch(h.biXPelsPerMeter);
    cinfo->Y_density = DotsPerInch(h.biYPelsPerMeter);
  }
  if (job.exif_length != 0)
    cinfo->write_JFIF_header = FALSE;
  else
    cinfo->JFIF_minor_version = 2;

  jpeg_component_info* c = cinfo->comp_info;
  c[0].h_samp_factor = o.y_h;
  c[0].v_samp_factor = o.y_v;
  c[1].h_samp_factor = o.cb_h;
  c[1].v_samp_factor = o.cb_v;
  c[2].h_samp_factor = o.cr_h;
  c[2].v_samp_factor = o.cr_v;
  if (o.greyscale == 1) {
    for (int i = 0; i < 3; ++i) c[i].h_samp_factor = c[i].v_samp_factor = 1;
    jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  }
  jpeg_set_quality(cinfo, o.quality, TRUE);
  cinfo->optimize_coding = (o.optimize & 0xFF) != 0;
  if (o.progressive == 1) jpeg_simple_progression(cinfo);

  jpeg_start_compress(cinfo, TRUE);
  if (job.exif_length != 0)
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, job.exif, static_cast<unsigned>(job.exif_length));
  if (job.icc_length > 0)
    jpeg_write_icc_profile(cinfo, job.icc, static_cast<unsigned>(job.icc_length));
  if (job.padding > 0 && job.padding < 65534) {
    jpeg_write_m_header(cinfo, JPEG_APP0 + 13, static_cast<unsigned>(job.padding));
    for (int32_t i = 0; i < job.padding; ++i) jpeg_write_m_byte(cinfo, 0);
  }
  const size_t comment_length = o.comment ? std::strlen(o.comment) : 0;
  if (comment_length > 0 && comment_length < 65534)
    jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(o.comment),
                      static_cast<unsigned>(comment_length));

  // Top row first: stored rows from the last down.
  const int64_t stride = DibStride(h.biWidth);
  const JDIMENSION height = cinfo->image_height;
  JSAMPROW rows[16];
  while (cinfo->next_scanline < height) {
    const JDIMENSION first = cinfo->next_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(16, height - first);
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = const_cast<JSAMPROW>(job.pixels + (height - 1 - (first + i)) * stride);
    jpeg_write_scanlines(cinfo, rows, count);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

void InitJob(WriteJob& job, platform::AtomicWriter* file) {
  job.destination.file = file;
  job.destination.memory = &job.encoded;
  job.destination.written = 0;
  job.destination.manager.init_destination = InitDestination;
  job.destination.manager.empty_output_buffer = EmptyOutput;
  job.destination.manager.term_destination = TermDestination;
  job.cinfo.err = InitJpegError(job.error);
}

// Encodes into a file at path; the encoded size, or -1.
int64_t EncodeTo(const std::string& path, WriteJob& job) {
  platform::AtomicWriter out(path);
  if (!out.ok()) return -1;
  InitJob(job, &out);
  const bool encoded = RunEncode(job);
  jpeg_destroy_compress(&job.cinfo);
  if (!encoded || job.destination.written > INT32_MAX || !out.Commit()) return -1;
  return job.destination.written;
}

// Encodes into job.encoded.
bool EncodeToMemory(WriteJob& job) {
  InitJob(job, nullptr);
  const bool encoded = RunEncode(job);
  jpeg_destroy_compress(&job.cinfo);
  return encoded;
}

// Writes the encoder's output to path with merged table segments; the size of
// the new file, or -1 (path then stays as it was).
int64_t WriteMerged(const std::vector<uint8_t>& encoded, const std::string& path) {
  std::vector<uint8_t> merged;
  try {
    if (!MergeTableSegments(encoded, merged) || merged.size() > INT32_MAX) return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  platform::AtomicWriter out(path);
  if (!out.Write(merged.data(), merged.size()) || !out.Commit()) return -1;
  return static_cast<int64_t>(merged.size());
}

}  // namespace
}  // namespace zanto::codecs

namespace {

int32_t Save(const char* path, const char* temp_path, const void* header, const void* pixels,
             const zanto_jpeg_options* options, int32_t padding, int32_t exif_length,
             const void* exif, int32_t icc_length, const void* icc) {
  using namespace zanto;
  using namespace zanto::codecs;
  if (!path || !header || !pixels || !options) return 0;
  if (PixelBytesOf(header) < 0) return 0;
  if (exif_length != 0 && !exif) return 0;
  if (icc_length < 0 || (icc_length > 0 && !icc) ||
      static_cast<size_t>(icc_length) > kMaxJpegProfileBytes)
    return 0;
  const bool through_temp = options->merge_tables != 0;
  if (through_temp && !temp_path) return 0;

  std::unique_ptr<WriteJob> job(new (std::nothrow) WriteJob);
  if (!job) return 0;
  job->header = ReadHeader(header);
  job->pixels = static_cast<const uint8_t*>(pixels);
  job->options = *options;
  job->padding = padding;
  job->exif_length = exif_length;
  job->exif = static_cast<const uint8_t*>(exif);
  job->icc_length = icc_length;
  job->icc = static_cast<const uint8_t*>(icc);

  const std::string final_path = platform::NativePath(path, platform::kPathNarrow);
  if (!through_temp) {
    const int64_t size = EncodeTo(final_path, *job);
    return size < 0 ? 0 : static_cast<int32_t>(size);
  }
  const std::string temp = platform::NativePath(temp_path, platform::kPathNarrow);
  if (options->merge_tables != 1) {
    const int64_t encoded = EncodeTo(temp, *job);
    return encoded < 0 ? 0 : static_cast<int32_t>(encoded);
  }
  // The merge works on the encoder's output in memory, so the file is written
  // once rather than written, read back and written again; the temporary path
  // ends up as it did when the output went through it: removed.
  if (!EncodeToMemory(*job)) return 0;
  // A failed rewrite keeps an existing file at path rather than putting the
  // unmerged one in its place.
  const int64_t size = WriteMerged(job->encoded, final_path);
  ::unlink(temp.c_str());
  return size < 0 ? 0 : static_cast<int32_t>(size);
}

}  // namespace

extern "C" int32_t SaveJPEG(const char* path, const char* temp_path, const void* header,
                            const void* pixels, const zanto_jpeg_options* options, int32_t padding,
                            int32_t exif_length, const void* exif) {
  return zanto::Guarded<int32_t>(0, [&] {
    return Save(path, temp_path, header, pixels, options, padding, exif_length, exif, 0, nullptr);
  });
}

extern "C" int32_t SaveJPEGWithICC(const char* path, const char* temp_path, const void* header,
                                   const void* pixels, const zanto_jpeg_options* options,
                                   int32_t padding, int32_t exif_length, const void* exif,
                                   int32_t icc_length, const void* icc) {
  return zanto::Guarded<int32_t>(0, [&] {
    return Save(path, temp_path, header, pixels, options, padding, exif_length, exif, icc_length,
                icc);
  });
}
