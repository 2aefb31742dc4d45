/*
 * Loads picture files into a DibImage through the library's loaders, but only after a stat check
 * shows a regular file. When the library reports a run-length-coded bitmap, LoadPicture and
 * LoadPictureFor hand the file to an optional system loader. LoadPictureFor passes the decoder a
 * fit, swapped for sideways orientations. ShrinkWhileDecoding passes the resample arguments to a
 * band-wise decoder. OrientPicture and LoadUprightPicture stand a loaded picture upright by its
 * Exif orientation.
 */
#include "load_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "source_facts.h"
#include "spare_blocks.h"
#include "zanto.hpp"

namespace kelmarin {

// stat follows links and never opens the file; an empty path is refused before asking.
bool IsRegularFile(const QString& path) {
  struct stat st;
  return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool OpenRegularFile(const QString& path, QFile& file) {
  if (path.isEmpty()) return false;
  // O_NONBLOCK lets the open of a FIFO return at once; it changes nothing for
  // a regular file.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // fstat checks the file actually opened by fd. On any failure the descriptor is closed here; on
  // success the QFile owns it through AutoCloseHandle.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

int32_t LoadPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                    DibImage& out) {
  // The check comes first, so a FIFO or device never reaches the library's loader.
  if (!IsRegularFile(path)) return kNotARegularFile;
  int32_t code = zanto::kDone;
  // On failure Loaded leaves the library's reason in code.
  if (std::optional<DibImage> image = zanto::Loaded(path.toUtf8().constData(), 0, preview, &code)) {
    out = std::move(*image);
    return zanto::kDone;
  }
  // Only kRleBitmap goes to the system loader. The system loader counts as a success only if it
  // returns true and out is a non-empty image.
  if (code == kRleBitmap && system_loader && system_loader(path, out) && out) return zanto::kDone;
  return code;
}

int32_t LoadPictureFor(const QString& path, const ShrinkLoad& how,
                       const SystemLoader& system_loader, DibImage& out) {
  if (!IsRegularFile(path)) return kNotARegularFile;
  const QByteArray native = path.toUtf8();
  // Orientations 5 to 8 turn the picture a quarter: the file stores it on its side.
  const bool sideways = how.orientation >= 5 && how.orientation <= 8;
  // For orientations 5 to 8 the fit is swapped to match the stored picture: an upright fit of
  // 800x600 asks the decoder for 600x800.
  zanto_load_request request{how.spares ? how.spares->Take() : nullptr,
                             sideways ? how.fit_height : how.fit_width,
                             sideways ? how.fit_width : how.fit_height};
  DibImage image;
  const int32_t code =
      LoadPicFileFor(native.constData(), 0, image.header_slot(), image.pixels_slot(), &request);
  if (code == zanto::kDone) {
    out = std::move(image);
    return zanto::kDone;
  }
  if (code == kRleBitmap && system_loader && system_loader(path, out) && out) return zanto::kDone;
  return code;
}

int32_t ShrinkWhileDecoding(const QString& path, zanto::Resampler kind, const zanto::Resample& a,
                            std::pair<int32_t, int32_t> fit, DibImage& out) {
  // Bilinear never shrinks while decoding. This non-done code sends the caller to its ordinary
  // load without opening the file.
  if (kind == zanto::Resampler::kBilinear) return 4002;
  if (!IsRegularFile(path)) return kNotARegularFile;
  const QByteArray native = path.toUtf8();
  const zanto_shrink_request request{
      kind == zanto::Resampler::kAreaAverage ? ZANTO_BAND_AREA_AVERAGE : ZANTO_BAND_EXACT_AREA,
      a.source_width,
      a.source_height,
      a.scaled_width,
      a.scaled_height,
      a.canvas_width,
      a.canvas_height,
      a.offset_x,
      a.offset_y,
      a.background_red,
      a.background_green,
      a.background_blue,
      a.progress,
      a.stages,
      a.start,
      fit.first,
      fit.second};
  DibImage canvas;
  const int32_t code = LoadPicFileShrunk(native.constData(), 0, &request, canvas.header_slot(),
                                         canvas.pixels_slot());
  // out is replaced only on success; a failed decode leaves it as it was.
  if (code == zanto::kDone) out = std::move(canvas);
  return code;
}

bool OrientPicture(DibImage& picture, int orientation, SpareBlocks* spares) {
  // Orientation 1 or an empty picture needs no turn and counts as success.
  if (orientation == 1 || !picture) return true;
  DibImage upright;
  if (OrientBits(picture.header(), picture.pixels(), orientation, upright.header_slot(),
                 upright.pixels_slot()) != zanto::kDone)
    return false;
  // The unturned block goes back to spares only after the turn has succeeded, just before it is
  // replaced.
  if (spares) spares->GiveBack(picture);
  picture = std::move(upright);
  return true;
}

int32_t LoadUprightPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                           bool auto_orient, DibImage& out) {
  const int32_t code = LoadPicture(path, preview, system_loader, out);
  // The turn's result is ignored: the returned code is the load's, even when the turn fails and
  // the picture stays unturned.
  if (code == zanto::kDone && auto_orient) OrientPicture(out, FileOrientation(path));
  return code;
}

}  // namespace kelmarin
