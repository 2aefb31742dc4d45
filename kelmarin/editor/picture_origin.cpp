#include "picture_origin.h"

#include "batch/colour_profile.h"
#include "batch/source_facts.h"
#include "zanto.hpp"

namespace kelmarin {

int32_t OpenOriginal(const QString& path, const PhotoSettings& photo,
                     const SystemLoader& system_loader, DibImage& picture, PictureOrigin& origin) {
  DibImage loaded;
  const int32_t code = LoadPicture(path, 0, system_loader, loaded);
  if (code != zanto::kDone) return code;
  PictureOrigin opened;
  opened.path = path;
  if (photo.auto_orient) {
    const int orientation = FileOrientation(path);
    opened.turned = orientation != 1 && OrientPicture(loaded, orientation);
  }
  if (photo.to_srgb || photo.keep_profile) {
    const QByteArray profile = ReadColourProfile(path);
    if (photo.to_srgb && !profile.isEmpty()) {
      // One picture: the converter's kept transform is of no use here.
      SrgbConverter converter;
      opened.srgb = converter.Convert(profile, loaded);
    }
    // A profile the pixels no longer are in would shift them again.
    if (photo.keep_profile && !photo.to_srgb) opened.profile = profile;
  }
  picture = std::move(loaded);
  origin = std::move(opened);
  return -1;
}

}  // namespace kelmarin
