// Loading a picture file for the programs: the library's loader, and the
// system's own loader for the pictures the library leaves to it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "dib_image.h"

namespace kelmarin {

using SystemLoader = std::function<bool(const QString& path, DibImage& out)>;

// LoadPicFile (preview > 0 asks for a reduced picture); its result 5 goes to
// system_loader when one is given. False when the picture cannot be had.
bool LoadPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                 DibImage& out);

}  // namespace kelmarin
