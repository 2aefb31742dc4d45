// The colour profiles of pictures: reading the one a file carries, telling
// which outputs can carry it, and converting pixels to sRGB with Little CMS.
#pragma once

#include <QByteArray>
#include <QString>

#include "dib_image.h"

namespace kelmarin {

// The profile embedded in a JPEG or PNG file; empty when there is none.
QByteArray ReadColourProfile(const QString& path);

// The colour space a profile describes, from its header.
enum class ProfileSpace { Other, Rgb, Grey };
ProfileSpace SpaceOf(const QByteArray& profile);

// Converts pictures from a source profile to sRGB (perceptual intent),
// keeping the last transform: the pictures of one camera share a profile.
// One converter belongs to one thread.
class SrgbConverter {
 public:
  SrgbConverter() = default;
  ~SrgbConverter();
  SrgbConverter(const SrgbConverter&) = delete;
  SrgbConverter& operator=(const SrgbConverter&) = delete;

  // Converts the pixels of image in place; false, with the pixels untouched,
  // when the profile is no RGB profile Little CMS can use.
  bool Convert(const QByteArray& profile, DibImage& image);

 private:
  QByteArray profile_;
  void* transform_ = nullptr;  // cmsHTRANSFORM, null when profile_ is unusable
};

}  // namespace kelmarin
