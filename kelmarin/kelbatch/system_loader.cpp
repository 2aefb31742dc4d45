// The system's own picture loader for kelbatch: pictures the library leaves to
// the system (run-length coded BMP files) are read with Qt's image reader.
// Built as a module that kelbatch loads only when it meets such a picture.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/block.h"
#include "zanto.h"

extern "C" __attribute__((visibility("default"))) int32_t kelbatch_system_load(
    const char* path, void** out_header, void** out_pixels) {
  if (!path) return 0;
  // Only a regular file is read; opening without blocking keeps a FIFO from
  // holding the run.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  QFile file;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return 0;
  }
  QImageReader reader(&file);
  QImage image = reader.read();
  if (image.isNull()) return 0;
  image = image.convertToFormat(QImage::Format_RGB888);
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  if (CreateFullColorBitmap(&header, &pixels, image.width(), image.height(), &stride, nullptr) != -1)
    return 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* in = image.constScanLine(image.height() - 1 - y);
    auto* o = static_cast<uint8_t*>(pixels) + size_t(y) * stride;
    for (int x = 0; x < image.width(); ++x) {
      o[3 * x] = in[3 * x + 2];
      o[3 * x + 1] = in[3 * x + 1];
      o[3 * x + 2] = in[3 * x];
    }
  }
  *out_header = header;
  *out_pixels = pixels;
  return -1;
}
