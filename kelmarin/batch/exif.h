// Small readers that look into picture files without decoding them: the JPEG
// segment walker, the Exif block and the size text of a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace kelmarin {

// Walks the JPEG segments of an open file for a marker byte. Positions count
// from 1; the answer is the position of the marker byte, or -1.
int64_t FindMarker(QIODevice& file, uint8_t marker);

// Whether a ".jpg"/"jpeg" file carries an APP1 "Exif\0\0" block.
bool HasExif(const QString& path);

// The payload of the file's APP1 segment (from "Exif" on); empty when there
// is none or it cannot be read whole.
QByteArray ReadExifBlock(const QString& path);

// "(w x h x bits)" of a BMP, "(w x h)" of a JPEG, "( --- x --- x -- )" when it
// cannot be read. Other files are asked of the plug-in host.
QString PictureSizeText(const QString& path);

}  // namespace kelmarin
