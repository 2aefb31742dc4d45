/*
 * Reads HEIF and AVIF files held in memory through libheif. It provides the primary picture's
 * size, its raw colour profile, its Exif TIFF block, or the picture decoded into a 24-bit
 * bottom-up BGR bitmap. Each entry point checks the 12-byte brand signature, opens a context and
 * the primary image handle through OpenPrimary, and then queries or decodes. libheif objects sit
 * in unique_ptrs with matching release functions, so every early return frees them, and CodeOf
 * maps libheif errors onto the plug-in's result codes.
 */
#include "heif_read.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

#include "plugin_file.h"

namespace plugins::heif {
namespace {

// Deleters that hand each libheif object back to its own release function.
struct FreeContext {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct FreeHandle {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct FreeImage {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
using Context = std::unique_ptr<heif_context, FreeContext>;
using Handle = std::unique_ptr<heif_image_handle, FreeHandle>;
using Image = std::unique_ptr<heif_image, FreeImage>;

// heif_error_Ok maps to kDone, so callers may return CodeOf directly after a call that succeeded.
int32_t CodeOf(const heif_error& e) {
  switch (e.code) {
    case heif_error_Ok:
      return kDone;
    case heif_error_Memory_allocation_error:
      return kNoMemory;
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
      return kUnknownFormat;
    default:
      // libheif's own size limits stand for what would not fit in memory.
      return e.subcode == heif_suberror_Security_limit_exceeded ? kNoMemory : kBrokenData;
  }
}

// The primary picture of the file; the context reads data in place, so data
// must outlive it.
int32_t OpenPrimary(const uint8_t* data, size_t size, Context& context, Handle& handle) {
  context.reset(heif_context_alloc());
  if (!context) return kNoMemory;
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr);
  if (e.code != heif_error_Ok) return CodeOf(e);
  heif_image_handle* h = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &h);
  // handle takes whatever pointer came back before the result is checked, so it is released on
  // every path.
  handle.reset(h);
  return e.code == heif_error_Ok && h ? kDone : CodeOf(e);
}

}  // namespace

// Reads bytes 4 to 11: the box type, which must be "ftyp", and then the major brand. The caller
// must supply at least 12 bytes.
bool IsHeif(const uint8_t* d) {
  if (std::memcmp(d + 4, "ftyp", 4) != 0) return false;
  for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1",
                            "msf1", "avif", "avis"})
    if (std::memcmp(d + 8, brand, 4) == 0) return true;
  return false;
}

int32_t ReadHeifSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  // The size check comes first because IsHeif reads 12 bytes unchecked.
  if (size < 12 || !IsHeif(data)) return kUnknownFormat;
  Context context;
  Handle handle;
  if (const int32_t r = OpenPrimary(data, size, context, handle); r != kDone) return r;
  width = heif_image_handle_get_width(handle.get());
  height = heif_image_handle_get_height(handle.get());
  // A zero or negative size counts as damaged data.
  return width > 0 && height > 0 ? kDone : kBrokenData;
}

int32_t ReadHeifProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile) {
  if (size < 12 || !IsHeif(data)) return kUnknownFormat;
  Context context;
  Handle handle;
  if (const int32_t r = OpenPrimary(data, size, context, handle); r != kDone) return r;
  profile.clear();
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle.get());
  // Only "prof" and "rICC" carry raw ICC bytes; any other type, or none, gives an empty profile
  // and kDone.
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return kDone;
  profile.resize(heif_image_handle_get_raw_color_profile_size(handle.get()));
  if (profile.empty()) return kDone;
  const heif_error e = heif_image_handle_get_raw_color_profile(handle.get(), profile.data());
  // Clears on failure so no partly filled profile is left for the caller.
  if (e.code != heif_error_Ok) profile.clear();
  return CodeOf(e);
}

int32_t ReadHeifExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff) {
  if (size < 12 || !IsHeif(data)) return kUnknownFormat;
  Context context;
  Handle handle;
  if (const int32_t r = OpenPrimary(data, size, context, handle); r != kDone) return r;
  tiff.clear();
  heif_item_id id = 0;
  // Asks for at most one ID, so only the first Exif block is read; none means an empty result and
  // kDone.
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) < 1)
    return kDone;
  std::vector<uint8_t> item(heif_image_handle_get_metadata_size(handle.get(), id));
  if (item.empty()) return kDone;
  const heif_error e = heif_image_handle_get_metadata(handle.get(), id, item.data());
  if (e.code != heif_error_Ok) return CodeOf(e);
  tiff = TiffAfterOffset(item.data(), item.size());
  // The orientation is made neutral because libheif has already turned the decoded pixels.
  MarkUpright(tiff);
  return kDone;
}

int32_t DecodeHeif(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits) {
  // Missing output pointers fail before the data is touched.
  if (!info || !bits) return kInternalError;
  if (size < 12 || !IsHeif(data)) return kUnknownFormat;
  Context context;
  Handle handle;
  if (const int32_t r = OpenPrimary(data, size, context, handle); r != kDone) return r;
  // The declared size decides the decoder's allocations, so it is checked
  // before anything is decoded.
  const int64_t declared_width = heif_image_handle_get_width(handle.get());
  const int64_t declared_height = heif_image_handle_get_height(handle.get());
  if (declared_width <= 0 || declared_height <= 0) return kBrokenData;
  // Both values are 64-bit, so the product cannot overflow; for example 40000 x 30000 = 1.2e9 is
  // refused when max_pixels is 1e8.
  if (!FitsBlock(declared_width, declared_height) || declared_width * declared_height > max_pixels)
    return kNoMemory;

  heif_image* decoded = nullptr;
  const heif_error e = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                         heif_chroma_interleaved_RGB, nullptr);
  // Image owns the result at once, so every return below releases it.
  Image image(decoded);
  // A result of Ok with no image is still treated as damaged data.
  if (e.code != heif_error_Ok || !image) return e.code == heif_error_Ok ? kBrokenData : CodeOf(e);
  // The decoded size may differ from the declared one (a crop); it was
  // bounded by the declared size only when it is no larger.
  const int32_t width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int32_t height = heif_image_get_height(image.get(), heif_channel_interleaved);
  // The buffers below are sized from the decoded size; a picture larger than the declared size
  // would escape the max_pixels check.
  if (width <= 0 || height <= 0 || width > declared_width || height > declared_height)
    return kBrokenData;
  int source_stride = 0;
  const uint8_t* source =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &source_stride);
  // Each source row must hold at least width RGB triples.
  if (!source || source_stride < width * 3) return kBrokenData;

  const size_t stride = static_cast<size_t>(RowBytes(width));
  Block head(40), rows(stride * static_cast<size_t>(height));
  if (!head.p || !rows.p) return kNoMemory;
  WriteHeader24(head.bytes(), width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + static_cast<size_t>(y) * static_cast<size_t>(source_stride);
    // Rows are stored bottom-up: with height 3, source row 0 goes to output row 2.
    uint8_t* out = rows.bytes() + static_cast<size_t>(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
      // Swaps R and B to give the host's BGR order.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  *info = head.release();
  *bits = rows.release();
  return kDone;
}

}  // namespace plugins::heif
