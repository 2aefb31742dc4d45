#include "source_facts.h"

#include <QFile>
#include <QFileInfo>

#include "colour_profile.h"
#include "exif.h"
#include "exif_tags.h"
#include "gif_frames.h"
#include "load_picture.h"

namespace kelmarin {

bool HasJpegName(const QString& path) {
  // right(5) covers both endings: "a.JPEG" gives ".jpeg", and "a.JPG" gives "a.jpg", which ends
  // with ".jpg".
  const QString tail = path.right(5).toLower();
  return tail.endsWith(QStringLiteral(".jpg")) || tail == QStringLiteral(".jpeg");
}

namespace {

bool StartsLikeJpeg(const QString& path) {
  QFile file;
  if (!OpenRegularFile(path, file)) return false;
  const QByteArray head = file.read(3);
  return head == QByteArray("\xFF\xD8\xFF", 3);
}

}  // namespace

SourceFacts ReadSourceFacts(const QString& path, const FactsWanted& wanted) {
  SourceFacts f;
  const QFileInfo info(path);
  f.bytes = info.exists() ? info.size() : -1;
  const bool jpeg_name = HasJpegName(path);
  // One read of the block serves both the orientation and the output's copy.
  // A plug-in's block holds for the pixels it decodes, as a JPEG file's does.
  if (wanted.orientation || wanted.exif || wanted.stand_in) {
    const QByteArray block = jpeg_name ? ReadExifBlock(path) : ReadPlugInExif(path);
    // Only a block starting with the Exif header is used. Anything else leaves orientation at 1
    // and carries_exif false.
    if (block.startsWith(QByteArray("Exif\0\0", 6))) {
      if (wanted.orientation) f.orientation = ExifOrientation(block);
      if (wanted.exif) f.exif = block;
      f.carries_exif = true;
    }
  }
  if (wanted.icc || wanted.stand_in) {
    const QByteArray icc = ReadColourProfile(path);
    if (wanted.icc) f.icc = icc;
    f.carries_icc = !icc.isEmpty();
  }
  if (wanted.stand_in) f.jpeg = jpeg_name && StartsLikeJpeg(path);
  // Frames are counted only for names ending in ".gif", so other files keep frames at 0.
  if (path.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive)) f.frames = GifFrameCount(path);
  return f;
}

int FileOrientation(const QString& path) {
  return ExifOrientation(HasJpegName(path) ? ReadExifBlock(path) : ReadPlugInExif(path));
}

}  // namespace kelmarin
