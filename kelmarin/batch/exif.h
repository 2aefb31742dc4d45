// Small readers that look into picture files without decoding them: the JPEG
// segment walker, the Exif block and the size text of a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "dib_image.h"
#include "load_picture.h"

class QIODevice;

namespace kelmarin {

// Walks the JPEG segments of an open file for a marker byte. Positions count
// from 1; the answer is the position of the marker byte, or -1.
int64_t FindMarker(QIODevice& file, uint8_t marker);

// Whether a ".jpg"/"jpeg" file carries an APP1 "Exif\0\0" block.
bool HasExif(const QString& path);

// The payload of the file's Exif APP1 segment (from "Exif" on), whatever
// other APP1 segments (XMP) come before it; empty when there is none or it
// cannot be read whole.
QByteArray ReadExifBlock(const QString& path);

// The Exif block, in the same form, that the plug-in reading the file
// reports (WebP, HEIF, JPEG XL); its orientation holds for the pixels the
// plug-in decodes. Empty when there is none.
QByteArray ReadPlugInExif(const QString& path);

// "(w x h x bits)" of a BMP, "(w x h)" of a JPEG, "( --- x --- x -- )" when it
// cannot be read. Other files are asked of the plug-in host. upright gives a
// JPEG's sides as it stands by its Exif orientation ("AutoOrient").
QString PictureSizeText(const QString& path, bool upright = false);

// The thumbnail of a picture file: shrunk to fit 80 x 80 with its aspect kept
// and centred in a white frame (an 80-pixel square, give or take a pixel of
// rounding). system_loader takes the pictures the library leaves to the
// system. Empty when the picture cannot be loaded. upright stands it by its
// Exif orientation, as "AutoOrient" asks.
DibImage MakeThumbnail(const QString& path, const SystemLoader& system_loader = {},
                       bool upright = false);

// The box LoadPVPic draws into.
class ThumbnailBox {
 public:
  virtual ~ThumbnailBox() = default;
  virtual void Clear() = 0;
  virtual void Draw(const DibImage& picture, int32_t x, int32_t y) = 0;  // 1:1 at (x, y)
};
// Draws the thumbnail of path into box (without the white frame, at its
// offsets); false when the file is missing or cannot be loaded.
bool LoadPVPic(const QString& path, ThumbnailBox& box, const SystemLoader& system_loader = {},
               bool upright = false);

}  // namespace kelmarin
