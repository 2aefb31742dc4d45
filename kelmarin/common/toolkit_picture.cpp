#include "toolkit_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "platform/block.h"
#include "zanto.hpp"

namespace kelmarin {

bool ReadWithToolkit(const char* path, void** out_header, void** out_pixels) {
  if (!path || !out_header || !out_pixels) return false;
  // Only a regular file is read; opening without blocking keeps a FIFO from
  // holding the caller.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  QFile file;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  QImage image = QImageReader(&file).read();
  if (image.isNull()) return false;
  image = image.convertToFormat(QImage::Format_BGR888);
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  if (CreateFullColorBitmap(&header, &pixels, image.width(), image.height(), &stride, nullptr) !=
      zanto::kDone)
    return false;
  // Rows go bottom-up, as the library keeps them.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(static_cast<uint8_t*>(pixels) + int64_t(image.height() - 1 - y) * stride,
                image.constScanLine(y), size_t(image.width()) * 3);
  *out_header = header;
  *out_pixels = pixels;
  return true;
}

}  // namespace kelmarin
