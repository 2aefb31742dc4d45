/*
 * Reads a file's embedded colour profile through the library, tells RGB from grey profiles by
 * their header, and converts DIB rows to sRGB with Little CMS. SrgbConverter keeps the last
 * profile's bytes and its transform, and builds a new transform only when the bytes differ.
 * profile_ is updated even when no transform can be built, so a repeated unusable profile returns
 * false at once.
 */
#include "colour_profile.h"

#include <lcms2.h>

#include <QFile>
#include <cstring>
#include <vector>

#include "zanto.hpp"

namespace kelmarin {

QByteArray ReadColourProfile(const QString& path) {
  void* block = nullptr;
  int32_t length = 0;
  // Any result other than kDone gives an empty array, which SpaceOf reads as Other.
  if (GetICCProfile(path.toUtf8().constData(), 0, &block, &length) != zanto::kDone) return {};
  // The QByteArray copies the block, so the library's block can be freed right after.
  QByteArray profile(static_cast<const char*>(block), length);
  BlockFree(block);
  return profile;
}

ProfileSpace SpaceOf(const QByteArray& profile) {
  // An ICC header is 128 bytes, and its colour-space signature is bytes 16 to 19; shorter data
  // cannot be classed.
  if (profile.size() < 128) return ProfileSpace::Other;
  const QByteArray space = profile.mid(16, 4);
  if (space == "RGB ") return ProfileSpace::Rgb;
  if (space == "GRAY") return ProfileSpace::Grey;
  return ProfileSpace::Other;
}

SrgbConverter::~SrgbConverter() {
  if (transform_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
}

bool SrgbConverter::Convert(const QByteArray& profile, DibImage& image) {
  if (!image || SpaceOf(profile) != ProfileSpace::Rgb) return false;
  if (profile != profile_) {
    // The old transform is freed before the new profile is tried, so a failure leaves transform_
    // null rather than stale.
    if (transform_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    transform_ = nullptr;
    profile_ = profile;
    cmsHPROFILE source =
        cmsOpenProfileFromMem(profile.constData(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The DIB's rows are blue, green, red: lcms reads and writes them so.
    if (source && srgb && cmsGetColorSpace(source) == cmsSigRgbData)
      transform_ = cmsCreateTransform(source, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    if (source) cmsCloseProfile(source);
    if (srgb) cmsCloseProfile(srgb);
  }
  if (!transform_) return false;
  const int32_t width = image.width();
  const int64_t stride = image.stride();
  // Row by row through a buffer: lcms does not promise in-place work.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int32_t y = 0; y < image.height(); ++y) {
    uint8_t* line = image.pixels() + y * stride;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), line, row.data(),
                   static_cast<cmsUInt32Number>(width));
    std::memcpy(line, row.data(), row.size());
  }
  return true;
}

}  // namespace kelmarin
