/*
 * Reads facts from picture files without decoding them fully, and makes their 80 x 80 thumbnails.
 * WalkSegments steps over JPEG segments by their length fields and serves both the marker search
 * and the Exif search; positions are 1-based, so ReadAt seeks one byte earlier. PictureSizeText
 * takes sizes from a BMP header, a JPEG frame segment or the plug-in library, swapping the sides
 * for Exif orientations 5 to 8. MakeThumbnail and LoadPVPic both load a picture and fit it through
 * FitThumbnail.
 */
#include "exif.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "debug_log.h"
#include "dib_image.h"
#include "exif_tags.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

const QString kUnknownSize = QStringLiteral("( --- x --- x -- )");

// Reads n bytes at the 1-based position; false when the file ends first.
bool ReadAt(QIODevice& file, int64_t position, char* out, int64_t n) {
  return file.seek(position - 1) && file.read(out, n) == n;
}

int BigEndian16(const char* p) {
  return (static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]);
}

// Walks the JPEG segments of an open file and gives the position of the
// first marker byte for which found says yes, or -1.
int64_t WalkSegments(QIODevice& file, const std::function<bool(uint8_t, int64_t)>& found) {
  const int64_t n = file.size();
  if (!file.seek(0)) return -1;
  int64_t p = 0;
  char c;
  // The first marker byte follows the first 0xFF.
  for (int64_t pos = 1; pos <= n; ++pos) {
    if (!file.getChar(&c)) return -1;
    if (static_cast<uint8_t>(c) == 0xFF) {
      p = pos + 1;
      break;
    }
  }
  if (p == 0) return -1;
  // Each turn reads the 0xFF and the marker at p - 1. The big-endian length at p + 1 counts itself
  // and the payload, so a marker at 3 with length 16 puts the next marker at 21. 0xD8 carries no
  // length. Any other byte where the 0xFF should be ends the walk with -1.
  while (p < n) {
    char pair[2];
    if (!ReadAt(file, p - 1, pair, 2) || static_cast<uint8_t>(pair[0]) != 0xFF) return -1;
    const uint8_t m = static_cast<uint8_t>(pair[1]);
    if (found(m, p)) return p;
    if (m == 0xD8) {
      p += 2;
      continue;
    }
    char length[2];
    if (!ReadAt(file, p + 1, length, 2)) return -1;
    p += BigEndian16(length) + 2;
  }
  return -1;
}

// The APP1 segment that holds the Exif block: cameras and editors put XMP,
// also in APP1, before it as often as after it.
int64_t FindExifSegment(QIODevice& file) {
  return WalkSegments(file, [&](uint8_t m, int64_t p) {
    char id[6];
    // The payload starts at p + 3, after the marker and its two length bytes; the six bytes
    // compared include both zero bytes.
    return m == 0xE1 && ReadAt(file, p + 3, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0;
  });
}

}  // namespace

int64_t FindMarker(QIODevice& file, uint8_t marker) {
  return WalkSegments(file, [marker](uint8_t m, int64_t) { return m == marker; });
}

bool HasExif(const QString& path) {
  const QString tail = path.right(4).toLower();
  // Lowercasing the last four characters lets ".jpeg" match through "jpeg".
  if (tail != QStringLiteral(".jpg") && tail != QStringLiteral("jpeg")) return false;
  QFile file;
  if (!OpenRegularFile(path, file)) return false;
  return FindExifSegment(file) >= 0;
}

QByteArray ReadExifBlock(const QString& path) {
  QFile file;
  if (!OpenRegularFile(path, file)) return {};
  const int64_t at = FindExifSegment(file);
  char length[2];
  if (at < 0 || !ReadAt(file, at + 1, length, 2)) return {};
  // The segment length counts its own two bytes, so the payload is two shorter; a length below 3
  // gives an empty result.
  const int64_t size = BigEndian16(length) - 2;
  if (size <= 0) return {};
  QByteArray block(size, '\0');
  if (!ReadAt(file, at + 3, block.data(), size)) return {};
  return block;
}

QByteArray ReadPlugInExif(const QString& path) {
  if (!IsRegularFile(path)) return {};
  void* block = nullptr;
  int32_t length = 0;
  if (GetPlugInExif(path.toUtf8().constData(), 0, &block, &length) != zanto::kDone) return {};
  // QByteArray copies the bytes here, which is why the library's block can be freed right after.
  QByteArray exif(static_cast<const char*>(block), length);
  BlockFree(block);
  return exif;
}

QString PictureSizeText(const QString& path, bool upright) {
  const QString ext = path.right(4).toUpper();
  QFile file;
  if (ext == QStringLiteral(".BMP")) {
    if (!OpenRegularFile(path, file)) return kUnknownSize;
    char h[30];
    // The first 30 bytes hold the width at offset 18, the height at 22 and the bit count at 28,
    // read in host byte order.
    if (!ReadAt(file, 1, h, 30)) return kUnknownSize;
    int32_t w, hgt;
    uint16_t bits;
    std::memcpy(&w, h + 18, 4);
    std::memcpy(&hgt, h + 22, 4);
    std::memcpy(&bits, h + 28, 2);
    return QStringLiteral("(%1x%2x%3)").arg(w).arg(hgt).arg(bits);
  }
  if (ext == QStringLiteral(".JPG") || ext == QStringLiteral("JPEG")) {
    if (!OpenRegularFile(path, file)) return kUnknownSize;
    if (file.size() == 0) return {};
    // Each marker is searched from the file's start in this order, and the first one found gives
    // the size, not the first in the file.
    for (uint8_t m :
         {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}) {
      const int64_t at = FindMarker(file, m);
      if (at < 0) continue;
      char dims[4];
      // After the marker come two length bytes and one precision byte, so the height sits at p + 4
      // and the width at p + 6.
      if (!ReadAt(file, at + 4, dims, 4)) return kUnknownSize;
      int w = BigEndian16(dims + 2), h = BigEndian16(dims);
      // Orientations 5 to 8 stand the picture on its side.
      if (upright && ExifOrientation(ReadExifBlock(path)) >= 5) std::swap(w, h);
      return QStringLiteral("(%1x%2)").arg(w).arg(h);
    }
    return kUnknownSize;
  }
  if (!IsRegularFile(path)) return kUnknownSize;
  char size[64] = {}, date[64] = {}, comment[4096] = {};
  int32_t length = 0;
  const QByteArray native = path.toUtf8();
  if (GetPicXYD(native.constData(), 0, size, date, comment, &length) != 0) return kUnknownSize;
  // "( wxhxd )" from the library; the tip shows it without the inner spaces.
  const QString text = QString::fromUtf8(size).remove(u' ');
  int w = 0, h = 0, depth = 0;
  if (upright && std::sscanf(size, "( %dx%dx%d )", &w, &h, &depth) == 3 &&
      ExifOrientation(ReadPlugInExif(path)) >= 5)
    return QStringLiteral("(%1x%2x%3)").arg(h).arg(w).arg(depth);
  return text;
}

namespace {

struct ThumbnailGeometry {
  int32_t width, height, x, y;
};

// Fits w x h into 80 x 80, halves to even as the size rules round.
ThumbnailGeometry FitThumbnail(int32_t w, int32_t h) {
  ThumbnailGeometry g;
  // A square takes the else branch and fills 80 x 80. A 4000 x 3000 picture gives 80 x 60 at x 0,
  // y 10; 80 x 79 gives y = nearbyint(0.5) = 0.
  if (h < w) {
    g.width = 80;
    g.height = static_cast<int32_t>(std::nearbyint(80.0 / w * h));
  } else {
    g.height = 80;
    g.width = static_cast<int32_t>(std::nearbyint(80.0 / h * w));
  }
  g.width = std::max(1, g.width);  // a thread-thin picture still shows
  g.height = std::max(1, g.height);
  g.x = static_cast<int32_t>(std::nearbyint((80.0 - g.width) / 2));
  g.y = static_cast<int32_t>(std::nearbyint((80.0 - g.height) / 2));
  return g;
}

}  // namespace

DibImage MakeThumbnail(const QString& path, const SystemLoader& system_loader, bool upright) {
  Dbg().Line(QStringLiteral("【LoadMemPVPic】(") + path + QStringLiteral(" )"));
  DibImage picture;
  if (LoadUprightPicture(path, 80, system_loader, upright, picture) != zanto::kDone) return {};
  const ThumbnailGeometry g = FitThumbnail(picture.width(), picture.height());
  DibImage thumbnail;
  // The offsets go to the resize here, while LoadPVPic passes 0, 0 and lets the box place the
  // copy.
  if (DoReSizeM0(picture.header(), picture.pixels(), thumbnail.header_slot(),
                 thumbnail.pixels_slot(), picture.width(), picture.height(), g.width, g.height, g.x,
                 g.y) != zanto::kDone)
    return {};
  return thumbnail;
}

bool LoadPVPic(const QString& path, ThumbnailBox& box, const SystemLoader& system_loader,
               bool upright) {
  Dbg().Line(QStringLiteral("【LoadPVPic】(") + path + QStringLiteral(" )"));
  if (!IsRegularFile(path)) return false;
  DibImage picture;
  if (LoadUprightPicture(path, 80, system_loader, upright, picture) != zanto::kDone) return false;
  const ThumbnailGeometry g = FitThumbnail(picture.width(), picture.height());
  DibImage copy;
  if (DoReSizeM0(picture.header(), picture.pixels(), copy.header_slot(), copy.pixels_slot(),
                 picture.width(), picture.height(), g.width, g.height, 0, 0) != zanto::kDone)
    return false;
  // The box is cleared only after a successful load and resize, so a failure leaves its earlier
  // picture in place.
  box.Clear();
  box.Draw(copy, g.x, g.y);
  return true;
}

}  // namespace kelmarin
