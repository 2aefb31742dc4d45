// Pictures made by the outside libraries' own encoders, for the tests that
// read them back through the plug-ins.
#pragma once

#include <jxl/encode.h>
#include <lcms2.h>
#include <libheif/heif.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace plugins::testing {

// Top-down pixels of one to four 8-bit channels (grey, RGB, RGBA), and the
// ICC profile to embed with them (none when empty).
struct Pixels {
  int width = 0, height = 0, channels = 3;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> icc = {};
};

// A real RGB profile that is no standard space's: wide primaries and a
// gamma of 1.8, made by Little CMS.
inline std::vector<uint8_t> WideGamutProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 5000);
  const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  cmsUInt32Number size = 0;
  std::vector<uint8_t> bytes;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

namespace detail {
inline heif_error AppendTo(heif_context*, const void* data, size_t size, void* file) {
  auto* bytes = static_cast<const uint8_t*>(data);
  auto* out = static_cast<std::vector<uint8_t>*>(file);
  out->insert(out->end(), bytes, bytes + size);
  return {heif_error_Ok, heif_suberror_Unspecified, ""};
}
}  // namespace detail

// A HEIF file (x265 for HEVC, AOM for AV1) of RGB or RGBA pixels; lossless
// with full 4:4:4 chroma, which leaves only the colour conversion's
// rounding, or libheif's default lossy quality. The orientation is stored as
// the file's rotation and mirroring, the profile as a "prof" colour box, an
// Exif block (the TIFF structure) as the picture's Exif item. Empty when
// libheif cannot encode.
inline std::vector<uint8_t> EncodeHeif(heif_compression_format format, const Pixels& p,
                                       bool lossless,
                                       heif_orientation orientation = heif_orientation_normal,
                                       const std::vector<uint8_t>& exif = {}) {
  std::vector<uint8_t> file;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  if (heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok &&
      heif_image_create(
          p.width, p.height, heif_colorspace_RGB,
          p.channels == 4 ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image)
              .code == heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, p.width, p.height, 8).code ==
          heif_error_Ok) {
    if (lossless) {
      heif_encoder_set_lossless(encoder, 1);
      heif_encoder_set_parameter_string(encoder, "chroma", "444");
    }
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const size_t row = static_cast<size_t>(p.width) * p.channels;
    for (int y = 0; y < p.height; ++y) std::memcpy(plane + y * stride, &p.bytes[y * row], row);
    if (!p.icc.empty()) heif_image_set_raw_color_profile(image, "prof", p.icc.data(), p.icc.size());
    options->image_orientation = orientation;
    heif_writer writer{1, detail::AppendTo};
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context, image, encoder, options, &handle).code !=
            heif_error_Ok ||
        (!exif.empty() &&
         heif_context_add_exif_metadata(context, handle, exif.data(), int(exif.size())).code !=
             heif_error_Ok) ||
        heif_context_write(context, &writer, &file).code != heif_error_Ok)
      file.clear();
    if (handle) heif_image_handle_release(handle);
  }
  heif_encoding_options_free(options);
  heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  return file;
}

// A lossless JPEG XL file, a bare codestream or in its container; the
// orientation is stored in the header, the colours as sRGB or by the given
// profile; an Exif block (the TIFF structure) goes into an "Exif" box of
// the container, Brotli-compressed ("brob") when asked. Empty when libjxl
// refuses.
inline std::vector<uint8_t> EncodeJxl(const Pixels& p,
                                      JxlOrientation orientation = JXL_ORIENT_IDENTITY,
                                      bool container = false, const std::vector<uint8_t>& exif = {},
                                      bool compress_exif = false) {
  JxlEncoder* encoder = JxlEncoderCreate(nullptr);
  JxlBasicInfo basic;
  JxlEncoderInitBasicInfo(&basic);
  basic.xsize = static_cast<uint32_t>(p.width);
  basic.ysize = static_cast<uint32_t>(p.height);
  basic.bits_per_sample = 8;
  basic.num_color_channels = p.channels < 3 ? 1 : 3;
  basic.num_extra_channels = p.channels % 2 == 0 ? 1 : 0;
  basic.alpha_bits = p.channels % 2 == 0 ? 8 : 0;
  basic.uses_original_profile = JXL_TRUE;  // lossless needs the samples as given
  basic.orientation = orientation;
  JxlColorEncoding colour;
  JxlColorEncodingSetToSRGB(&colour, p.channels < 3);
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
  const JxlPixelFormat format{static_cast<uint32_t>(p.channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN,
                              0};
  std::vector<uint8_t> file;
  // The box starts with its own offset to the TIFF header: none here.
  std::vector<uint8_t> box = {0, 0, 0, 0};
  box.insert(box.end(), exif.begin(), exif.end());
  const bool boxed = exif.empty() || (JxlEncoderUseBoxes(encoder) == JXL_ENC_SUCCESS &&
                                      JxlEncoderAddBox(encoder, "Exif", box.data(), box.size(),
                                                       compress_exif) == JXL_ENC_SUCCESS);
  if (!exif.empty()) JxlEncoderCloseBoxes(encoder);
  if (boxed && JxlEncoderUseContainer(encoder, container || !exif.empty()) == JXL_ENC_SUCCESS &&
      JxlEncoderSetBasicInfo(encoder, &basic) == JXL_ENC_SUCCESS &&
      (p.icc.empty()
           ? JxlEncoderSetColorEncoding(encoder, &colour)
           : JxlEncoderSetICCProfile(encoder, p.icc.data(), p.icc.size())) == JXL_ENC_SUCCESS &&
      JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS &&
      JxlEncoderAddImageFrame(settings, &format, p.bytes.data(), p.bytes.size()) ==
          JXL_ENC_SUCCESS) {
    JxlEncoderCloseInput(encoder);
    file.resize(256);
    size_t used = 0;
    for (;;) {
      uint8_t* next = file.data() + used;
      size_t avail = file.size() - used;
      const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &avail);
      used = static_cast<size_t>(next - file.data());
      if (status == JXL_ENC_NEED_MORE_OUTPUT) {
        file.resize(file.size() * 2);
        continue;
      }
      file.resize(status == JXL_ENC_SUCCESS ? used : 0);
      break;
    }
  }
  JxlEncoderDestroy(encoder);
  return file;
}

}  // namespace plugins::testing
