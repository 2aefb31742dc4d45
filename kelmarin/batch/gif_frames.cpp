#include "gif_frames.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <QFile>

namespace kelmarin {

int GifFrameCount(const QString& path) {
  // Opened here, not by name, so that a FIFO or device never blocks the run.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = 0;
  GifFileType* gif = DGifOpenFileHandle(fd, &error);  // owns fd from here, also on failure
  if (!gif) return 0;
  int frames = 0;
  bool whole = true;
  for (bool more = true; more && whole;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    GifByteType* block = nullptr;
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE: {
        int code_size = 0;
        whole =
            DGifGetImageDesc(gif) != GIF_ERROR && DGifGetCode(gif, &code_size, &block) != GIF_ERROR;
        // The compressed data is stepped over block by block, never decoded.
        while (whole && block) whole = DGifGetCodeNext(gif, &block) != GIF_ERROR;
        frames += whole;
        break;
      }
      case EXTENSION_RECORD_TYPE: {
        int label = 0;
        whole = DGifGetExtension(gif, &label, &block) != GIF_ERROR;
        while (whole && block) whole = DGifGetExtensionNext(gif, &block) != GIF_ERROR;
        break;
      }
      case TERMINATE_RECORD_TYPE:
        more = false;
        break;
      default:
        more = false;
        break;
    }
  }
  DGifCloseFile(gif, &error);
  return frames;
}

}  // namespace kelmarin
