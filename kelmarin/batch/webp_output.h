// WebP output of a run: the encoder, with the kept Exif block and colour
// profile as the file's EXIF and ICCP chunks, and the write of the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "dib_image.h"

namespace kelmarin {

// The whole file for image: lossy at quality (0..100), or lossless (quality
// then only trades encoding time for size). exif: an APP1 payload ("Exif\0\0"
// and the TIFF structure) or empty; icc: a colour profile or empty. Either
// makes the file an extended one (VP8X). Empty when encoding failed.
QByteArray EncodeWebp(const DibImage& image, int32_t quality, bool lossless,
                      const QByteArray& exif = {}, const QByteArray& icc = {});

// Writes bytes to target through a temporary file beside it, so that an
// existing target is replaced only by a whole new file; false when nothing
// was written.
bool WriteWholeFile(const QString& target, const QByteArray& bytes);

}  // namespace kelmarin
