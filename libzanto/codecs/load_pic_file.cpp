/*
 * Picks a loader from the path's extension and folds each loader's result into one code space,
 * with -1 meaning loaded. JPEG, GIF and PNG are tried at the start of the file and then 128 bytes
 * in, and a second failure is reported raised by 100, 200 or 300. Plug-in failures are raised by
 * 400, and shortcuts or paths without a known extension give 4000. LoadPicFileFor and
 * LoadPicFileShrunk pass extra JPEG settings through the same two attempts, and send elsewhere or
 * refuse anything that is not JPEG.
 */
#include "core/boundary.h"
#include "core/dib.h"
#include "decoders.h"
#include "picture_class.h"
#include "zanto.h"

namespace {

using Loader = int32_t (*)(const void*, int32_t, void**, void**, int32_t, int32_t);

// Tries the data at the start of the file, then after a 128-byte header; the
// second failure's code comes back raised by `base`.
int32_t TwoAttempts(Loader load, int32_t base, const void* path, int32_t path_mode,
                    void** out_header, void** out_pixels, int32_t preview) {
  // Any failure code of the first attempt is dropped; only the second attempt's code reaches the
  // caller.
  if (load(path, path_mode, out_header, out_pixels, preview, 0) == -1) return -1;
  const int32_t code = load(path, path_mode, out_header, out_pixels, preview, 128);
  // For example, a PNG that fails both times with code 1 comes back as 301.
  return code == -1 ? -1 : code + base;
}

}  // namespace

extern "C" int32_t LoadPicFile(const void* path, int32_t path_mode, void** out_header,
                               void** out_pixels, int32_t preview) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using zanto::codecs::PictureClass;
    switch (zanto::codecs::ClassifyPath(path, path_mode)) {
      case PictureClass::kBmp:
        // BMP is tried once, at offset 0, and its code is returned unchanged.
        return LoadBMP(path, path_mode, out_header, out_pixels, preview);
      case PictureClass::kJpeg:
        return TwoAttempts(LoadJPEG, 100, path, path_mode, out_header, out_pixels, preview);
      case PictureClass::kGif:
        return TwoAttempts(LoadGIF, 200, path, path_mode, out_header, out_pixels, preview);
      case PictureClass::kPng:
        return TwoAttempts(LoadPNG, 300, path, path_mode, out_header, out_pixels, preview);
      case PictureClass::kOther: {
        // The plug-in path gets no preview flag and no 128-byte retry.
        const int32_t code = GetSPIPicture(1, path, path_mode, out_header, out_pixels);
        return code == -1 ? -1 : code + 400;
      }
      case PictureClass::kShortcut:
      case PictureClass::kNone:
        break;
    }
    // Only shortcuts and unclassified paths reach here.
    return 4000;
  });
}

extern "C" int32_t LoadPicFileFor(const void* path, int32_t path_mode, void** out_header,
                                  void** out_pixels, const zanto_load_request* request) {
  // Held outside the lambda so it lives for the whole call, including the non-JPEG path, which
  // never uses it.
  zanto::OwnedBlock spare(request ? request->spare_pixels : nullptr);
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!request || ClassifyPath(path, path_mode) != PictureClass::kJpeg)
      return LoadPicFile(path, path_mode, out_header, out_pixels, 0);
    JpegRequest jpeg;
    // The JPEG reader is given the block held by spare, not the raw pointer from the request.
    jpeg.spare = &spare.get();
    // The fit size is passed on only when both sides are positive; otherwise JpegRequest keeps its
    // own values.
    if (request->fit_width > 0 && request->fit_height > 0) {
      jpeg.fit_width = request->fit_width;
      jpeg.fit_height = request->fit_height;
    }
    // The two attempts of LoadPicFile, with its codes.
    if (LoadJpegFile(path, path_mode, out_header, out_pixels, 0, jpeg) == -1) return -1;
    const int32_t code = LoadJpegFile(path, path_mode, out_header, out_pixels, 128, jpeg);
    return code == -1 ? -1 : code + 100;
  });
}

extern "C" int32_t LoadPicFileShrunk(const void* path, int32_t path_mode,
                                     const zanto_shrink_request* request, void** out_header,
                                     void** out_pixels) {
  return zanto::Guarded<int32_t>(2, [&]() -> int32_t {
    using namespace zanto::codecs;
    // 4002 means no request or a band kind other than the two mapped below; 4001, checked after
    // it, means the path is not JPEG.
    if (!request ||
        (request->kind != ZANTO_BAND_AREA_AVERAGE && request->kind != ZANTO_BAND_EXACT_AREA))
      return 4002;
    if (ClassifyPath(path, path_mode) != PictureClass::kJpeg) return 4001;
    const zanto_shrink_request& r = *request;
    BandShrink shrink;
    shrink.kind = r.kind == ZANTO_BAND_AREA_AVERAGE ? zanto::BandKind::kAreaAverage
                                                    : zanto::BandKind::kExactArea;
    shrink.src_w = r.src_w;
    shrink.src_h = r.src_h;
    shrink.scaled_w = r.scaled_w;
    shrink.scaled_h = r.scaled_h;
    shrink.canvas_w = r.canvas_w;
    shrink.canvas_h = r.canvas_h;
    shrink.offset_x = r.offset_x;
    shrink.offset_y = r.offset_y;
    shrink.bg_red = r.bg_red;
    shrink.bg_green = r.bg_green;
    shrink.bg_blue = r.bg_blue;
    shrink.progress = r.progress;
    shrink.stages = r.stages;
    shrink.start = r.start;
    shrink.fit_width = r.fit_width;
    shrink.fit_height = r.fit_height;
    // The two attempts of LoadPicFile, with its codes; a picture of another
    // size or one to reduce at the start of the file is that picture, not a
    // failure to retry.
    const int32_t first = LoadJpegFileShrunk(path, path_mode, 0, shrink, out_header, out_pixels);
    // These two results come back as they are, without the +100 that marks a second-attempt code.
    if (first == -1 || first == kJpegOtherSize || first == kJpegReduced) return first;
    const int32_t code = LoadJpegFileShrunk(path, path_mode, 128, shrink, out_header, out_pixels);
    return code == -1 ? -1 : code + 100;
  });
}
