#include "load_picture.h"

#include "zanto.h"

namespace kelmarin {

bool LoadPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                 DibImage& out) {
  const QByteArray native = path.toUtf8();
  DibImage image;
  const int32_t code =
      LoadPicFile(native.constData(), 0, image.header_slot(), image.pixels_slot(), preview);
  if (code == -1) {
    out = std::move(image);
    return true;
  }
  return code == 5 && system_loader && system_loader(path, out) && out;
}

}  // namespace kelmarin
