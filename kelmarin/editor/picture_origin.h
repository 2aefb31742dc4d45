// What the open picture keeps of the file it was opened from, for the JPEG
// it may be saved as: its Exif block made true of the new file, its colour
// profile.
#pragma once

#include <QByteArray>
#include <QString>

#include "batch/dib_image.h"
#include "batch/load_picture.h"
#include "batch/settings.h"

namespace kelmarin {

struct PictureOrigin {
  QString path;         // empty for a pasted picture
  bool turned = false;  // the pixels stand turned against the file's rows
  bool srgb = false;    // converted from the file's profile to sRGB
  // Not the whole file scaled any more (trimmed, painted on, given margins,
  // corrected): the file's Exif preview would show what the picture left out.
  bool reshaped = false;
  QByteArray profile;  // the file's colour profile, when JPEGs of it keep one
};

// Opens path as the editor shows it: upright by its Exif orientation with
// "AutoOrient", converted to sRGB with "ToSRGB". Returns LoadPicture's code;
// on success picture and origin describe the opened picture.
int32_t OpenOriginal(const QString& path, const PhotoSettings& photo,
                     const SystemLoader& system_loader, DibImage& picture, PictureOrigin& origin);

}  // namespace kelmarin
