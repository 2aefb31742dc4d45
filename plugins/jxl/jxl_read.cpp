/*
 * Reads JPEG XL files held in memory through libjxl's event-driven decoder. It provides the size
 * as shown, the ICC profile the file itself carries, the Exif box, or a full decode into a 24-bit
 * bottom-up BGR bitmap. Each reader opens a decoder over the whole buffer, subscribed only to the
 * events it needs, with the input closed so a short file shows up as NEED_MORE_INPUT. It then
 * calls JxlDecoderProcessInput until its event arrives. Pixels come in through the PutRun
 * callback, which writes them into a Target describing the output rows and flags any run outside
 * the picture.
 */
#include "jxl_read.h"

#include <jxl/decode.h>

#include <cstring>
#include <memory>

#include "plugin_file.h"

namespace plugins::jxl {
namespace {

struct FreeDecoder {
  void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
using Decoder = std::unique_ptr<JxlDecoder, FreeDecoder>;

// A decoder over the whole file, stopping at the events asked for.
Decoder Open(const uint8_t* data, size_t size, int events) {
  // Any setup failure yields nullptr, which callers report as kNoMemory.
  Decoder decoder(JxlDecoderCreate(nullptr));
  if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), data, size) != JXL_DEC_SUCCESS)
    return nullptr;
  // All bytes there are: wanting more means the file is cut short.
  JxlDecoderCloseInput(decoder.get());
  return decoder;
}

// Runs the decoder to its basic information: the size as shown.
int32_t BasicInfo(JxlDecoder* decoder, JxlBasicInfo& basic) {
  for (;;) {
    switch (JxlDecoderProcessInput(decoder)) {
      case JXL_DEC_BASIC_INFO:
        return JxlDecoderGetBasicInfo(decoder, &basic) == JXL_DEC_SUCCESS ? kDone : kBrokenData;
      case JXL_DEC_ERROR:
      case JXL_DEC_NEED_MORE_INPUT:
      case JXL_DEC_SUCCESS:
        return kBrokenData;
      // Other events are skipped and decoding continues.
      default:
        break;
    }
  }
}

// Where libjxl's RGB runs go: the host's bottom-up BGR rows.
struct Target {
  uint8_t* rows;
  size_t width, height, stride;
  bool outside;  // a run beyond the picture, which would be a fault of the decoder
};

void PutRun(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
  auto* t = static_cast<Target*>(opaque);
  // Written as count > width - x so that x + count cannot wrap; x is tested first so the
  // subtraction cannot go negative. With width 10, x 8 and count 3, 3 > 2 flags the run.
  if (y >= t->height || x > t->width || count > t->width - x) {
    t->outside = true;
    return;
  }
  const uint8_t* in = static_cast<const uint8_t*>(pixels);
  // Bottom-up: picture row y lands in output row height - 1 - y.
  uint8_t* out = t->rows + (t->height - 1 - y) * t->stride + 3 * x;
  for (size_t i = 0; i < count; ++i, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

}  // namespace

bool IsJxl(const uint8_t* d) {
  static constexpr uint8_t kContainer[12] = {0, 0, 0, 12, 'J', 'X', 'L', ' ', 13, 10, 0x87, 10};
  // Accepts either the two-byte codestream marker or the 12-byte container header; the memcmp runs
  // only when the marker does not match, but the caller must still supply 12 bytes.
  return (d[0] == 0xFF && d[1] == 0x0A) || std::memcmp(d, kContainer, 12) == 0;
}

int32_t ReadJxlSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  if (size < 12 || !IsJxl(data)) return kUnknownFormat;
  Decoder decoder = Open(data, size, JXL_DEC_BASIC_INFO);
  if (!decoder) return kNoMemory;
  JxlBasicInfo basic;
  if (const int32_t r = BasicInfo(decoder.get(), basic); r != kDone) return r;
  // xsize and ysize are unsigned 32-bit, so values above INT32_MAX would not fit the int32_t
  // outputs.
  if (basic.xsize == 0 || basic.ysize == 0 || basic.xsize > INT32_MAX || basic.ysize > INT32_MAX)
    return kBrokenData;
  width = static_cast<int32_t>(basic.xsize);
  height = static_cast<int32_t>(basic.ysize);
  return kDone;
}

int32_t ReadJxlProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile) {
  if (size < 12 || !IsJxl(data)) return kUnknownFormat;
  Decoder decoder = Open(data, size, JXL_DEC_COLOR_ENCODING);
  if (!decoder) return kNoMemory;
  for (;;) {
    switch (JxlDecoderProcessInput(decoder.get())) {
      case JXL_DEC_COLOR_ENCODING: {
        profile.clear();
        // ORIGINAL asks for the encoding stored in the file rather than the one libjxl would
        // output.
        constexpr JxlColorProfileTarget kFile = JXL_COLOR_PROFILE_TARGET_ORIGINAL;
        // A described colour space has an ICC profile only as libjxl's
        // rendering of it, which is not what the file carries.
        JxlColorEncoding described;
        // A colour space stored as a description returns kDone with the profile left empty.
        if (JxlDecoderGetColorAsEncodedProfile(decoder.get(), nullptr, kFile, &described) ==
            JXL_DEC_SUCCESS)
          return kDone;
        size_t bytes = 0;
        if (JxlDecoderGetICCProfileSize(decoder.get(), nullptr, kFile, &bytes) != JXL_DEC_SUCCESS)
          return kBrokenData;
        profile.resize(bytes);
        // On failure the profile is cleared so no partial bytes remain.
        if (JxlDecoderGetColorAsICCProfile(decoder.get(), nullptr, kFile, profile.data(),
                                           profile.size()) != JXL_DEC_SUCCESS) {
          profile.clear();
          return kBrokenData;
        }
        return kDone;
      }
      case JXL_DEC_ERROR:
      case JXL_DEC_NEED_MORE_INPUT:
      case JXL_DEC_SUCCESS:
        return kBrokenData;
      default:
        break;
    }
  }
}

int32_t ReadJxlExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff) {
  if (size < 12 || !IsJxl(data)) return kUnknownFormat;
  tiff.clear();
  Decoder decoder = Open(data, size, JXL_DEC_BOX);
  if (!decoder) return kNoMemory;
  // Without Brotli a compressed box stays compressed, and its type says so.
  JxlDecoderSetDecompressBoxes(decoder.get(), JXL_TRUE);
  // Far beyond any camera's block; a larger box is taken for damage.
  constexpr size_t kMaxBox = size_t{16} << 20;
  std::vector<uint8_t> box;
  bool reading = false;
  // ReleaseBoxBuffer returns the unused byte count, so the box shrinks to what was written: a
  // 4096-byte buffer with 1000 unused keeps 3096 bytes.
  auto take = [&] {
    box.resize(box.size() - JxlDecoderReleaseBoxBuffer(decoder.get()));
    tiff = TiffAfterOffset(box.data(), box.size());
    MarkUpright(tiff);
    return kDone;
  };
  for (;;) {
    switch (JxlDecoderProcessInput(decoder.get())) {
      case JXL_DEC_BOX: {
        // Only the first Exif box is taken.
        if (reading) return take();  // the box before this one is whole
        JxlBoxType type;
        if (JxlDecoderGetBoxType(decoder.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS)
          return kBrokenData;
        // The type is asked for with decompression on, so a compressed Exif box also matches here.
        if (std::memcmp(type, "Exif", 4) != 0) break;
        reading = true;
        box.resize(4096);
        if (JxlDecoderSetBoxBuffer(decoder.get(), box.data(), box.size()) != JXL_DEC_SUCCESS)
          return kBrokenData;
        break;
      }
      case JXL_DEC_BOX_NEED_MORE_OUTPUT: {
        // The buffer must be released before the resize, which may move the storage; the new
        // buffer continues after the used bytes.
        const size_t used = box.size() - JxlDecoderReleaseBoxBuffer(decoder.get());
        // The buffer doubles from 4096 until it reaches 16 MiB; a box that needs more is refused.
        if (box.size() >= kMaxBox) return kBrokenData;
        box.resize(box.size() * 2);
        if (JxlDecoderSetBoxBuffer(decoder.get(), box.data() + used, box.size() - used) !=
            JXL_DEC_SUCCESS)
          return kBrokenData;
        break;
      }
      case JXL_DEC_SUCCESS:
        // The file ends here; an Exif box that was the last box is taken now.
        return reading ? take() : kDone;
      case JXL_DEC_ERROR:
      case JXL_DEC_NEED_MORE_INPUT:
        return kBrokenData;
      default:
        break;
    }
  }
}

int32_t DecodeJxl(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits) {
  if (!info || !bits) return kInternalError;
  if (size < 12 || !IsJxl(data)) return kUnknownFormat;
  Decoder decoder = Open(data, size, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
  if (!decoder) return kNoMemory;
  JxlBasicInfo basic;
  if (const int32_t r = BasicInfo(decoder.get(), basic); r != kDone) return r;
  // The declared size decides the decoder's allocations, so it is checked
  // before anything is decoded.
  const int64_t width = basic.xsize, height = basic.ysize;
  // A zero width or height counts as damaged data.
  if (width == 0 || height == 0) return kBrokenData;
  // Both values are 64-bit, so a product such as 100000 x 100000 = 1e10 does not overflow.
  if (!FitsBlock(width, height) || width * height > max_pixels) return kNoMemory;

  const size_t stride = static_cast<size_t>(RowBytes(width));
  Block head(40), rows(stride * static_cast<size_t>(height));
  if (!head.p || !rows.p) return kNoMemory;
  WriteHeader24(head.bytes(), static_cast<int32_t>(width), static_cast<int32_t>(height));
  // Rows start zeroed, so any pixel or padding byte that no run writes stays zero.
  std::memset(rows.bytes(), 0, stride * static_cast<size_t>(height));
  Target target{rows.bytes(), static_cast<size_t>(width), static_cast<size_t>(height), stride,
                false};
  // Three channels of unsigned 8-bit samples, native byte order, with no row alignment.
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  for (;;) {
    switch (JxlDecoderProcessInput(decoder.get())) {
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
        // Pixels are delivered through PutRun into target rather than into a single buffer.
        if (JxlDecoderSetImageOutCallback(decoder.get(), &format, PutRun, &target) !=
            JXL_DEC_SUCCESS)
          return kBrokenData;
        break;
      case JXL_DEC_FULL_IMAGE:
        // The first frame is the picture; later ones are an animation's.
        if (target.outside) return kBrokenData;
        *info = head.release();
        *bits = rows.release();
        return kDone;
      case JXL_DEC_ERROR:
      case JXL_DEC_NEED_MORE_INPUT:
      case JXL_DEC_SUCCESS:
        return kBrokenData;
      default:
        break;
    }
  }
}

}  // namespace plugins::jxl
